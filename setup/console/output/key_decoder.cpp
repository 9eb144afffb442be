#include "console/output/key_decoder.h"

#include <charconv>
#include <cstring>

#include "console/cp437.h"
#include "console/output/key_table.h"
#include "console/pc_keys.h"

namespace {

constexpr char Esc = '\x1b';
constexpr size_t LongestSequence = 16;
constexpr int LocalEscDelayMs = 25, NetworkEscDelayMs = 150, LongestEscDelayMs = 10000;

constexpr KeyPress Extended(uint8_t scan) { return KeyPress{0, scan}; }

constexpr KeyPress Up = Extended(ScanCode::Up), Down = Extended(ScanCode::Down), Left = Extended(ScanCode::Left),
                   Right = Extended(ScanCode::Right), Home = Extended(ScanCode::Home), End = Extended(ScanCode::End),
                   PageUp = Extended(ScanCode::PageUp), PageDown = Extended(ScanCode::PageDown),
                   Insert = Extended(ScanCode::Insert), Delete = Extended(ScanCode::Delete),
                   ShiftTab = Extended(ScanCode::ShiftTab);
constexpr KeyPress Backspace{PcKey::Backspace, 0}, Enter{PcKey::Enter, 0}, Escape{PcKey::Escape, 0};

constexpr KeyPress F(int n) {
  return Extended(static_cast<uint8_t>(n <= 10 ? ScanCode::F1 + n - 1 : ScanCode::F11 + n - 11));
}

// clang-format off: the table is aligned by hand, a column a field
constexpr KeySequence Sequences[] = {
    // Cursor keys, in normal and in application mode.
    {"\x1b[A", Up},
    {"\x1b[B", Down},
    {"\x1b[C", Right},
    {"\x1b[D", Left},
    {"\x1bOA", Up},
    {"\x1bOB", Down},
    {"\x1bOC", Right},
    {"\x1bOD", Left},
    {"\x1b[H", Home},
    {"\x1b[F", End},
    {"\x1bOH", Home},
    {"\x1bOF", End},
    // SyncTERM's own, which also sends DEL for Delete and BS for Backspace.
    {"\x1b[K", End},
    {"\x1b[V", PageUp},
    {"\x1b[U", PageDown},
    {"\x1b[@", Insert},
    {"\x7f", Delete},
    {"\b", Backspace},
    {"\x1bOt", F(5)},
    // VT220 editing keys; 7 and 8 are rxvt's Home and End.
    {"\x1b[1~", Home},
    {"\x1b[2~", Insert},
    {"\x1b[3~", Delete},
    {"\x1b[4~", End},
    {"\x1b[5~", PageUp},
    {"\x1b[6~", PageDown},
    {"\x1b[7~", Home},
    {"\x1b[8~", End},
    // FreeBSD's console.
    {"\x1b[I", PageUp},
    {"\x1b[G", PageDown},
    {"\x1b[L", Insert},
    // Function keys: VT100, VT220 and the Linux console.
    {"\x1bOP", F(1)},
    {"\x1bOQ", F(2)},
    {"\x1bOR", F(3)},
    {"\x1bOS", F(4)},
    {"\x1b[11~", F(1)},
    {"\x1b[12~", F(2)},
    {"\x1b[13~", F(3)},
    {"\x1b[14~", F(4)},
    {"\x1b[15~", F(5)},
    {"\x1b[17~", F(6)},
    {"\x1b[18~", F(7)},
    {"\x1b[19~", F(8)},
    {"\x1b[20~", F(9)},
    {"\x1b[21~", F(10)},
    {"\x1b[23~", F(11)},
    {"\x1b[24~", F(12)},
    {"\x1b[[A", F(1)},
    {"\x1b[[B", F(2)},
    {"\x1b[[C", F(3)},
    {"\x1b[[D", F(4)},
    {"\x1b[[E", F(5)},
    {"\x1b[Z", ShiftTab},
    {"\x1bOM", Enter},
};
// clang-format on

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool IsParameter(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool IsControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

void Finish(KeyDecoder& decoder, std::vector<KeyPress>& keys) {
  for (const auto& [bytes, key] : decoder.Described)
    if (bytes == decoder.Pending) {
      keys.push_back(key);
      decoder.Pending.clear();
      return;
    }
  for (const KeySequence& sequence : Sequences)
    if (sequence.Bytes == decoder.Pending) keys.push_back(sequence.Key);
  decoder.Pending.clear();
}

int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void TypedCharacter(char32_t character, std::vector<KeyPress>& keys) {
  const int byte = TypedCp437(character);
  if (byte >= 0) keys.push_back(KeyPress{static_cast<uint8_t>(byte), 0});
}

void AltCharacter(char32_t character, std::vector<KeyPress>& keys) {
  if (const std::optional<KeyPress> key = AltKeyFor(character)) keys.push_back(*key);
}

void FirstByte(KeyDecoder& decoder, uint8_t b, std::vector<KeyPress>& keys) {
  if (b == Esc) {
    decoder.Pending = Esc;
    return;
  }
  if (b == 0x7F && decoder.DelIsBackspace) {
    keys.push_back(Backspace);
    return;
  }
  decoder.Pending.assign(1, static_cast<char>(b));
  const size_t before = keys.size();
  Finish(decoder, keys);
  if (keys.size() > before) return;
  // A NUL would read as the Ctrl-Break entry.
  if (b == 0) return;
  if (IsControl(b) || b < 0x80 || decoder.Typed == Charset::Cp437) {
    keys.push_back(KeyPress{b, 0});
  } else if (decoder.Typed == Charset::Utf8 && Utf8Length(b) > 0) {
    decoder.Pending.assign(1, static_cast<char>(b));
  }
}

void Utf8Byte(KeyDecoder& decoder, uint8_t b, std::vector<KeyPress>& keys) {
  if ((b & 0xC0) != 0x80) {
    decoder.Pending.clear();
    decoder.AltHeld = false;
    FirstByte(decoder, b, keys);
    return;
  }
  decoder.Pending += static_cast<char>(b);
  const auto lead = static_cast<uint8_t>(decoder.Pending[0]);
  const int length = Utf8Length(lead);
  if (static_cast<int>(decoder.Pending.size()) < length) return;
  char32_t character = lead & (0x7F >> length);
  for (size_t i = 1; i < decoder.Pending.size(); ++i)
    character = (character << 6) | (static_cast<uint8_t>(decoder.Pending[i]) & 0x3F);
  decoder.Pending.clear();
  // A character the PC keyboard has no Alt key for, with Alt: nothing.
  if (!decoder.AltHeld) TypedCharacter(character, keys);
  decoder.AltHeld = false;
}

void EscapeByte(KeyDecoder& decoder, uint8_t b, std::vector<KeyPress>& keys) {
  if (b == '[' || b == 'O') {
    decoder.Pending += static_cast<char>(b);
  } else if (b == Esc) {
    keys.push_back(Escape);
  } else if (IsControl(b)) {
    keys.push_back(Escape);
    decoder.Pending.clear();
    FirstByte(decoder, b, keys);
  } else {
    // Escape and a character at once: that key with Alt, as the PC gives it.
    decoder.Pending.clear();
    if (b < 0x80) {
      AltCharacter(b, keys);
    } else if (decoder.Typed == Charset::Utf8 && Utf8Length(b) > 0) {
      decoder.Pending.assign(1, static_cast<char>(b));
      decoder.AltHeld = true;
    }
  }
}

void SequenceByte(KeyDecoder& decoder, uint8_t b, std::vector<KeyPress>& keys) {
  // The Linux console's function keys: ESC [ [ and one letter.
  const bool linuxKey = decoder.Pending == "\x1b[[";
  if (decoder.Pending == "\x1b[" && b == '[') {
    decoder.Pending += '[';
  } else if (IsFinal(b) && !decoder.Skipping) {
    decoder.Pending += static_cast<char>(b);
    Finish(decoder, keys);
  } else if (IsFinal(b)) {
    decoder.Skipping = false;
    decoder.Pending.clear();
  } else if (IsParameter(b) && !linuxKey) {
    if (decoder.Pending.size() < LongestSequence)
      decoder.Pending += static_cast<char>(b);
    else
      decoder.Skipping = true;
  } else {
    // A byte that no sequence holds ends it unread and counts for itself.
    decoder.Skipping = false;
    decoder.Pending.clear();
    FirstByte(decoder, b, keys);
  }
}

void TakeByte(KeyDecoder& decoder, uint8_t b, std::vector<KeyPress>& keys) {
  if (decoder.Pending.empty())
    FirstByte(decoder, b, keys);
  else if (decoder.Pending[0] != Esc)
    Utf8Byte(decoder, b, keys);
  else if (decoder.Pending.size() == 1)
    EscapeByte(decoder, b, keys);
  else
    SequenceByte(decoder, b, keys);
}

}  // namespace

std::span<const KeySequence> KeySequences() { return Sequences; }

void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPress>& keys) {
  for (const char byte : bytes) TakeByte(decoder, static_cast<uint8_t>(byte), keys);
}

bool AwaitsEscapeDelay(const KeyDecoder& decoder) { return !decoder.Pending.empty() && decoder.Pending[0] == Esc; }

void EndEscapeDelay(KeyDecoder& decoder, std::vector<KeyPress>& keys) {
  if (!AwaitsEscapeDelay(decoder)) return;
  if (decoder.Pending.size() == 1)
    keys.push_back(Escape);
  else if (decoder.Pending.size() == 2)
    AltCharacter(static_cast<uint8_t>(decoder.Pending[1]), keys);
  decoder.Pending.clear();
  decoder.Skipping = false;
}

int EscapeDelayMs(const char* escdelay, bool overNetwork) {
  const int fallback = overNetwork ? NetworkEscDelayMs : LocalEscDelayMs;
  if (escdelay == nullptr || *escdelay == '\0') return fallback;
  int ms = 0;
  const char* end = escdelay + std::strlen(escdelay);
  const auto [rest, error] = std::from_chars(escdelay, end, ms);
  if (error != std::errc() || rest != end || ms < 0 || ms > LongestEscDelayMs) return fallback;
  return ms;
}
