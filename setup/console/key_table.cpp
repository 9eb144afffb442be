#include "console/key_table.h"

#include "console/cp437.h"

namespace {

struct NamedKey {
  std::string_view Name;
  KeyPress Key;
};

constexpr KeyPress Extended(uint8_t scan) { return KeyPress{0, scan}; }

constexpr NamedKey NamedKeys[] = {
    {"KEY_UP", Extended(0x48)},    {"KEY_DOWN", Extended(0x50)},   {"KEY_LEFT", Extended(0x4B)},
    {"KEY_RIGHT", Extended(0x4D)}, {"KEY_HOME", Extended(0x47)},   {"KEY_END", Extended(0x4F)},
    {"KEY_PPAGE", Extended(0x49)}, {"KEY_NPAGE", Extended(0x51)},  {"KEY_IC", Extended(0x52)},
    {"KEY_DC", Extended(0x53)},    {"KEY_BTAB", Extended(0x0F)},   {"KEY_F(1)", Extended(0x3B)},
    {"KEY_F(2)", Extended(0x3C)},  {"KEY_F(3)", Extended(0x3D)},   {"KEY_F(4)", Extended(0x3E)},
    {"KEY_F(5)", Extended(0x3F)},  {"KEY_F(6)", Extended(0x40)},   {"KEY_F(7)", Extended(0x41)},
    {"KEY_F(8)", Extended(0x42)},  {"KEY_F(9)", Extended(0x43)},   {"KEY_F(10)", Extended(0x44)},
    {"KEY_F(11)", Extended(0x85)}, {"KEY_F(12)", Extended(0x86)},
    // The keypad's corners, as some terminals name them.
    {"KEY_A1", Extended(0x47)},    {"KEY_A3", Extended(0x49)},     {"KEY_C1", Extended(0x4F)},
    {"KEY_C3", Extended(0x51)},
    {"KEY_BACKSPACE", KeyPress{8, 0}}, {"KEY_ENTER", KeyPress{13, 0}},
};

constexpr char32_t Delete = 0x7F;

}  // namespace

std::optional<KeyPress> KeyFromName(std::string_view name) {
  for (const NamedKey& key : NamedKeys)
    if (key.Name == name) return key.Key;
  return std::nullopt;
}

std::optional<KeyPress> KeyFromCharacter(char32_t character) {
  // A NUL would read as the Ctrl-Break entry.
  if (character == 0) return std::nullopt;
  // Terminals send DEL for Backspace.
  if (character == Delete) return KeyPress{8, 0};
  if (character < 0x20) return KeyPress{static_cast<uint8_t>(character), 0};
  const int byte = TypedCp437(character);
  if (byte < 0) return std::nullopt;
  return KeyPress{static_cast<uint8_t>(byte), 0};
}
