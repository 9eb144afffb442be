#include "console/output/key_table.h"

#include <gtest/gtest.h>

namespace {

void ExpectKey(const std::optional<KeyPress>& got, std::optional<KeyPress> expected) {
  ASSERT_EQ(got.has_value(), expected.has_value());
  if (!expected) return;
  EXPECT_EQ(got->Char, expected->Char);
  EXPECT_EQ(got->Scan, expected->Scan);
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
