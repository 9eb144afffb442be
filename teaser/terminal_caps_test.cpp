#include "terminal_caps.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalCaps, ColourDepthAndCharacterSet) {
  EXPECT_EQ(ColoursFrom("truecolor", 8), TerminalColours::Direct);
  EXPECT_EQ(ColoursFrom("24bit", 0), TerminalColours::Direct);
  EXPECT_EQ(ColoursFrom("yes", 256), TerminalColours::Indexed256);
  EXPECT_EQ(ColoursFrom(nullptr, 88), TerminalColours::Indexed16);
  EXPECT_EQ(ColoursFrom(nullptr, 8), TerminalColours::Indexed8);
  EXPECT_EQ(ColoursFrom(nullptr, 0), TerminalColours::Indexed8);  // no description

  EXPECT_EQ(CharsetFrom(nullptr, "UTF-8"), TerminalCharset::Utf8);
  EXPECT_EQ(CharsetFrom("CP437", "UTF-8"), TerminalCharset::Cp437);
  EXPECT_EQ(CharsetFrom("ibm437", "ANSI_X3.4-1968"), TerminalCharset::Cp437);
  EXPECT_EQ(CharsetFrom("", "utf8"), TerminalCharset::Utf8);
  EXPECT_EQ(CharsetFrom(nullptr, "ANSI_X3.4-1968"), TerminalCharset::Ascii);
  EXPECT_EQ(CharsetFrom(nullptr, "ISO-8859-1"), TerminalCharset::Ascii);
  EXPECT_EQ(CharsetFrom(nullptr, nullptr), TerminalCharset::Ascii);
}

}  // namespace
