// Fuzz target for the key decoder: any bytes from a terminal give keys,
// never the Ctrl-Break entry (both codes 0), and the same keys however a
// slow line splits them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/output/key_decoder.h"
#include "console/pc_keys.h"
#include "testing/fuzz_require.h"

namespace {

// The decoder as the first byte sets it up: how characters arrive, DEL's
// meaning, and a key of the terminal description's own.
KeyDecoder DecoderFor(uint8_t setup) {
  KeyDecoder decoder;
  constexpr Charset Sets[] = {Charset::Cp437, Charset::Utf8, Charset::Ascii};
  decoder.Typed = Sets[setup % 3];
  decoder.DelIsBackspace = (setup & 4) != 0;
  if (setup & 8) decoder.Described.emplace_back("\x1b[1;2A", KeyPress{0, ScanCode::Up});
  return decoder;
}

std::vector<KeyPress> Decoded(uint8_t setup, std::string_view bytes, size_t split) {
  KeyDecoder decoder = DecoderFor(setup);
  std::vector<KeyPress> keys;
  DecodeKeys(decoder, bytes.substr(0, split), keys);
  DecodeKeys(decoder, bytes.substr(split), keys);
  EndEscapeDelay(decoder, keys);
  Require(!AwaitsEscapeDelay(decoder), "nothing pending once the delay is over");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t setup = data[0];
  const size_t split = data[1] % (size - 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<KeyPress> whole = Decoded(setup, bytes, bytes.size());
  for (const KeyPress& key : whole) Require(key.Char != 0 || key.Scan != 0, "no key is the Ctrl-Break entry");
  const std::vector<KeyPress> split_ = Decoded(setup, bytes, std::min(split, bytes.size()));
  Require(whole.size() == split_.size(), "the same number of keys however the bytes come");
  for (size_t i = 0; i < whole.size(); ++i)
    Require(whole[i].Char == split_[i].Char && whole[i].Scan == split_[i].Scan, "the same keys however the bytes come");
  return 0;
}
