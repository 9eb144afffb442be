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

// The US keyboard's keys by both of their characters, with the scan code
// that the PC gives for Alt and that key.
struct AltKey {
  char Plain, Shifted;
  uint8_t Scan;
};

// In the keyboard's order, row by row.
constexpr AltKey AltKeys[] = {
    {'`', '~', 0x29},  {'1', '!', 0x78},  {'2', '@', 0x79}, {'3', '#', 0x7A}, {'4', '$', 0x7B}, {'5', '%', 0x7C},
    {'6', '^', 0x7D},  {'7', '&', 0x7E},  {'8', '*', 0x7F}, {'9', '(', 0x80}, {'0', ')', 0x81}, {'-', '_', 0x82},
    {'=', '+', 0x83},  {'q', 'Q', 0x10},  {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},
    {'y', 'Y', 0x15},  {'u', 'U', 0x16},  {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},
    {']', '}', 0x1B},  {'\\', '|', 0x2B}, {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22},  {'h', 'H', 0x23},  {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'z', 'Z', 0x2C},  {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F}, {'b', 'B', 0x30},
    {'n', 'N', 0x31},  {'m', 'M', 0x32},  {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
};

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

std::optional<KeyPress> AltKeyFor(char32_t character) {
  // The space bar gives its character with Alt too.
  if (character == ' ') return KeyPress{' ', 0};
  for (const AltKey& key : AltKeys)
    if (character == static_cast<unsigned char>(key.Plain) || character == static_cast<unsigned char>(key.Shifted))
      return KeyPress{0, key.Scan};
  return std::nullopt;
}
