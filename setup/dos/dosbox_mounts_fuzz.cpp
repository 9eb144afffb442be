// Fuzz target for the DOSBox configuration's mount lines: any text gives a
// map or a message, the same each time, and every drive mapped stands for
// a directory.
#include <cstdint>
#include <string>

#include "dos/dosbox_mounts.h"
#include "testing/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DriveMapRecord first, second;
  const std::string error = ParseDosboxMounts(text, "/home/bbs", first);
  Require(ParseDosboxMounts(text, "/home/bbs", second) == error, "the same message each time");
  Require(first == second, "the same map each time");
  if (!error.empty()) return 0;
  for (const std::string& directory : first)
    Require(directory.empty() || directory.find('\0') == std::string::npos, "a directory holds no NUL");
  return 0;
}
