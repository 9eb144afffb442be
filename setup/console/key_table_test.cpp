#include "console/key_table.h"

#include <gtest/gtest.h>

namespace {

void ExpectKey(const std::optional<KeyPress>& got, std::optional<KeyPress> expected) {
  ASSERT_EQ(got.has_value(), expected.has_value());
  if (!expected) return;
  EXPECT_EQ(got->Char, expected->Char);
  EXPECT_EQ(got->Scan, expected->Scan);
}

TEST(KeyTableTest, DecodedKeysGiveScanCodes) {
  // clang-format off: the table is aligned by hand, a column a field
  const std::pair<const char*, std::optional<KeyPress>> cases[] = {
      {"KEY_UP", KeyPress{0, 0x48}},
      {"KEY_DOWN", KeyPress{0, 0x50}},
      {"KEY_LEFT", KeyPress{0, 0x4B}},
      {"KEY_RIGHT", KeyPress{0, 0x4D}},
      {"KEY_HOME", KeyPress{0, 0x47}},
      {"KEY_END", KeyPress{0, 0x4F}},
      {"KEY_PPAGE", KeyPress{0, 0x49}},
      {"KEY_NPAGE", KeyPress{0, 0x51}},
      {"KEY_IC", KeyPress{0, 0x52}},
      {"KEY_DC", KeyPress{0, 0x53}},
      {"KEY_F(1)", KeyPress{0, 0x3B}},
      {"KEY_F(10)", KeyPress{0, 0x44}},
      {"KEY_F(11)", KeyPress{0, 0x85}},
      {"KEY_F(12)", KeyPress{0, 0x86}},
      {"KEY_BACKSPACE", KeyPress{8, 0}},
      {"KEY_ENTER", KeyPress{13, 0}},
      {"KEY_C3", KeyPress{0, 0x51}},
      // Keys the PC keyboard lacks are dropped.
      {"KEY_F(13)", std::nullopt},
      {"kUP5", std::nullopt},
      {"KEY_MOUSE", std::nullopt},
      {"", std::nullopt},
  };
  // clang-format on
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    ExpectKey(KeyFromName(name), expected);
  }
}

TEST(KeyTableTest, TypedCharactersGiveCodePage437Codes) {
  // clang-format off: the table is aligned by hand, a column a field
  const std::pair<char32_t, std::optional<KeyPress>> cases[] = {
      {U'a', KeyPress{'a', 0}},
      {U'~', KeyPress{'~', 0}},
      {13, KeyPress{13, 0}},
      {9, KeyPress{9, 0}},
      {27, KeyPress{27, 0}},
      {1, KeyPress{1, 0}},
      {26, KeyPress{26, 0}},
      {127, KeyPress{8, 0}},
      {8, KeyPress{8, 0}},
      {U'\u00E9', KeyPress{0x82, 0}},
      {U'\u00A3', KeyPress{0x9C, 0}},
      {U'\u2591', KeyPress{0xB0, 0}},
      {0, std::nullopt},
      {U'\u20AC', std::nullopt},
      {U'\u263A', std::nullopt},
  };
  // clang-format on
  for (const auto& [character, expected] : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(character));
    ExpectKey(KeyFromCharacter(character), expected);
  }
}

TEST(KeyTableTest, AltGivesTheScanCodeOfThePcKey) {
  // The PC's rows of letters are runs of scan codes, its digits with Alt another.
  const std::pair<std::string_view, uint8_t> runs[] = {
      {"qwertyuiop[]", 0x10}, {"asdfghjkl;'`", 0x1E}, {"zxcvbnm,./", 0x2C}, {"1234567890-=", 0x78}};
  for (const auto& [keys, first] : runs)
    for (size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(keys[i]);
      ExpectKey(AltKeyFor(static_cast<unsigned char>(keys[i])), KeyPress{0, static_cast<uint8_t>(first + i)});
    }
  // Shift makes no other key; every printable ASCII character is on a key.
  const std::pair<char, char> shifted[] = {{'Q', 'q'}, {'!', '1'}, {'{', '['}, {'?', '/'}, {'~', '`'}, {'|', '\\'}};
  for (const auto& [with, without] : shifted) ExpectKey(AltKeyFor(with), AltKeyFor(without));
  for (char32_t c = 0x21; c < 0x7F; ++c) EXPECT_TRUE(AltKeyFor(c).has_value()) << static_cast<char>(c);
  ExpectKey(AltKeyFor(' '), KeyPress{' ', 0});
  ExpectKey(AltKeyFor(U'\u00E9'), std::nullopt);
  ExpectKey(AltKeyFor(0x1B), std::nullopt);
}

}  // namespace
