// Fuzz target for the drive map's text (IGMSETUP_DRIVES, --drives): any
// text is taken or refused with a message, a refusal leaves the map as it
// was, and a map taken reads back as a text that gives the same map.
#include <cstdint>
#include <string>

#include "dos/drive_map.h"
#include "testing/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // "@FILE" reads a DOSBox configuration: that reader has a target of its own.
  if (!text.empty() && text[0] == '@') return 0;
  Require(SetDriveMap("C=/srv/bbs/c").empty(), "a plain map is taken");
  const std::string before = DriveMapText();
  const std::string error = SetDriveMap(text);
  if (!error.empty()) {
    Require(DriveMapText() == before, "a refused text leaves the map");
    return 0;
  }
  const std::string taken = DriveMapText();
  Require(SetDriveMap(taken).empty(), "the map's own text is taken");
  Require(DriveMapText() == taken, "the map's own text gives the same map");
  return 0;
}
