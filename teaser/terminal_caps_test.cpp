#include "terminal_caps.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalCaps, ColourDepth) {
  EXPECT_EQ(ColoursFrom("truecolor", 8), TerminalColours::Direct);
  EXPECT_EQ(ColoursFrom("24bit", 0), TerminalColours::Direct);
  EXPECT_EQ(ColoursFrom("yes", 256), TerminalColours::Indexed256);
  EXPECT_EQ(ColoursFrom(nullptr, 88), TerminalColours::Indexed16);
  EXPECT_EQ(ColoursFrom(nullptr, 8), TerminalColours::Indexed8);
  EXPECT_EQ(ColoursFrom(nullptr, 0), TerminalColours::Indexed8);  // no description
}

TEST(TerminalCaps, CharacterSetAsIgmsetupChoosesIt) {
  constexpr auto Utf8 = TerminalCharset::Utf8, Cp437 = TerminalCharset::Cp437, Ascii = TerminalCharset::Ascii;
  struct Case {
    const char *Term, *MmCharset, *Locale;
    TerminalCharset Expected;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, "UTF-8", Utf8},
      {"xterm", "CP437", "UTF-8", Cp437},
      {"xterm", "ibm-437", "ANSI_X3.4-1968", Cp437},
      {"xterm", "csPC8CodePage437", "UTF-8", Cp437},
      {"xterm", "", "utf8", Utf8},
      {"xterm", nullptr, "ANSI_X3.4-1968", Ascii},
      {"xterm", nullptr, "ISO-8859-1", Ascii},
      {nullptr, nullptr, nullptr, Ascii},
      {"linux", nullptr, "IBM437", Cp437},
      // A BBS terminal shows the PC's font, whatever the login's locale says ...
      {"pc3", nullptr, "UTF-8", Cp437},
      {"syncterm", nullptr, "ANSI_X3.4-1968", Cp437},
      {"pcansi-25", nullptr, "UTF-8", Cp437},
      {"pc3000", nullptr, "UTF-8", Utf8},
      // ... unless MM_CHARSET says otherwise; a name it does not know counts for nothing.
      {"pc3", "UTF-8", "ANSI_X3.4-1968", Utf8},
      {"xterm", "latin1", "UTF-8", Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Term ? c.Term : "unset") << " " << (c.MmCharset ? c.MmCharset : "unset")
                                    << " " << (c.Locale ? c.Locale : "unset"));
    EXPECT_EQ(CharsetFrom(c.Term, c.MmCharset, c.Locale), c.Expected);
  }
}

TEST(TerminalCaps, QuarterBlocksWhereTheTerminalDrawsThemItself) {
  EXPECT_FALSE(DrawsQuadrants(nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(DrawsQuadrants("xterm-256color", nullptr, nullptr, nullptr));
  EXPECT_FALSE(DrawsQuadrants("xterm-256color", "tmux", "", ""));
  EXPECT_FALSE(DrawsQuadrants("xterm-256color", nullptr, "5003", nullptr));
  EXPECT_FALSE(DrawsQuadrants("xterm-256color", nullptr, "new", nullptr));
  EXPECT_TRUE(DrawsQuadrants("xterm-256color", nullptr, "5200", nullptr));
  EXPECT_TRUE(DrawsQuadrants("xterm-kitty", nullptr, nullptr, nullptr));
  EXPECT_TRUE(DrawsQuadrants("xterm-256color", nullptr, nullptr, "1"));
  EXPECT_TRUE(DrawsQuadrants("foot-extra", nullptr, nullptr, nullptr));
  EXPECT_FALSE(DrawsQuadrants("footer", nullptr, nullptr, nullptr));
  EXPECT_TRUE(DrawsQuadrants("xterm-256color", "WezTerm", nullptr, nullptr));
}

// Terminals that cannot show the picture are refused in one line.
TEST(TerminalCaps, UnfitTerminalsRefusedInOneLine) {
  EXPECT_EQ(TerminalRefusal(nullptr, false, false), "TERM is not set; set TERM to your terminal's type");
  EXPECT_EQ(TerminalRefusal("", false, false), "TERM is not set; set TERM to your terminal's type");
  EXPECT_EQ(TerminalRefusal("dumb", true, false),
            "this terminal cannot place the cursor (TERM=dumb); set TERM to your terminal's type");
  EXPECT_EQ(TerminalRefusal("dumb", false, false).rfind("this terminal cannot place the cursor", 0), 0u);
  EXPECT_EQ(TerminalRefusal("lpr", true, false).rfind("this terminal cannot place the cursor (TERM=lpr)", 0), 0u);
  EXPECT_EQ(TerminalRefusal("xterm", true, true), "");
  EXPECT_EQ(TerminalRefusal("syncterm", false, false), "");  // unknown here: ANSI
}

}  // namespace
