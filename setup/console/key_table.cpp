#include "console/key_table.h"

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace {

struct NamedKey {
  std::string_view Name;
  KeyPress Key;
};

constexpr KeyPress Extended(uint8_t scan) { return KeyPress{0, scan}; }

constexpr NamedKey NamedKeys[] = {
    {"KEY_UP", Extended(ScanCode::Up)},
    {"KEY_DOWN", Extended(ScanCode::Down)},
    {"KEY_LEFT", Extended(ScanCode::Left)},
    {"KEY_RIGHT", Extended(ScanCode::Right)},
    {"KEY_HOME", Extended(ScanCode::Home)},
    {"KEY_END", Extended(ScanCode::End)},
    {"KEY_PPAGE", Extended(ScanCode::PageUp)},
    {"KEY_NPAGE", Extended(ScanCode::PageDown)},
    {"KEY_IC", Extended(ScanCode::Insert)},
    {"KEY_DC", Extended(ScanCode::Delete)},
    {"KEY_BTAB", Extended(ScanCode::ShiftTab)},
    {"KEY_F(1)", Extended(ScanCode::F1)},
    {"KEY_F(2)", Extended(ScanCode::F2)},
    {"KEY_F(3)", Extended(ScanCode::F3)},
    {"KEY_F(4)", Extended(ScanCode::F4)},
    {"KEY_F(5)", Extended(ScanCode::F5)},
    {"KEY_F(6)", Extended(ScanCode::F6)},
    {"KEY_F(7)", Extended(ScanCode::F7)},
    {"KEY_F(8)", Extended(ScanCode::F8)},
    {"KEY_F(9)", Extended(ScanCode::F9)},
    {"KEY_F(10)", Extended(ScanCode::F10)},
    {"KEY_F(11)", Extended(ScanCode::F11)},
    {"KEY_F(12)", Extended(ScanCode::F12)},
    // The keypad's corners, as some terminals name them.
    {"KEY_A1", Extended(ScanCode::Home)},
    {"KEY_A3", Extended(ScanCode::PageUp)},
    {"KEY_C1", Extended(ScanCode::End)},
    {"KEY_C3", Extended(ScanCode::PageDown)},
    {"KEY_BACKSPACE", KeyPress{PcKey::Backspace, 0}},
    {"KEY_ENTER", KeyPress{PcKey::Enter, 0}},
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
  if (character == Delete) return KeyPress{PcKey::Backspace, 0};
  if (character < 0x20) return KeyPress{static_cast<uint8_t>(character), 0};
  const int byte = TypedCp437(character);
  if (byte < 0) return std::nullopt;
  return KeyPress{static_cast<uint8_t>(byte), 0};
}
