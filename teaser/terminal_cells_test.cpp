#include "terminal_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "term/cp437.h"

namespace {

CellGrid Grid(int cols, int rows, TerminalCell fill) {
  return CellGrid{cols, rows, std::vector<TerminalCell>(static_cast<size_t>(cols * rows), fill)};
}

TEST(TerminalCells, SendsOnlyChangedCellsCheapestFirst) {
  TerminalCaps caps{TerminalColours::Indexed256, TerminalCharset::Utf8, TerminalGraphics::Symbols};
  CellGrid shown = Grid(8, 2, TerminalCell{0, 0, 0});  // nothing known yet
  CellGrid wanted = Grid(8, 2, TerminalCell{U' ', 16, 16});
  std::string out;
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  // A space shows only its background.
  EXPECT_EQ(out, "\x1b[6;11H\x1b[48;5;16m        \x1b[7;11H        ");

  // The background is not sent again. The cells of one colour share its
  // sequence, taken in the order that moves least: up a row by RI, back by
  // CUB, down by VT, along by CUF; a full block shows only its foreground.
  wanted.Cells[0] = {U'\u2580', 196, 16};
  wanted.Cells[1] = {U'\u2580', 196, 16};
  wanted.Cells[3] = {U'\u2584', 46, 16};
  wanted.Cells[8 + 2] = {U'\u2588', 46, 46};
  wanted.Cells[8 + 7] = {U'\u2580', 196, 16};
  out.clear();
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  EXPECT_EQ(out,
            "\x1b[7;13H\x1b[38;5;46m\xE2\x96\x88\x1bM\xE2\x96\x84\x1b[4D\x1b[38;5;196m\xE2\x96\x80\xE2\x96\x80"
            "\v\x1b[5C\xE2\x96\x80");
  out.clear();
  AppendChangedCells(out, shown, wanted, 10, 5, caps);
  EXPECT_EQ(out, "") << "nothing changed";
}

TEST(TerminalCells, CodePage437TerminalsMoveUpAndDownByCsiOnly) {
  TerminalCaps caps{TerminalColours::Indexed16, TerminalCharset::Cp437, TerminalGraphics::Symbols};
  CellGrid shown = Grid(4, 3, TerminalCell{U' ', 0, 0});
  shown.Fg = 0, shown.Bg = 0;
  CellGrid wanted = shown;
  wanted.Cells[1] = {U'\u2588', 9, 0};
  wanted.Cells[4 + 1] = {U'\u2588', 9, 0};
  wanted.Cells[2 * 4 + 1] = {U'\u2588', 9, 0};
  std::string out;
  AppendChangedCells(out, shown, wanted, 0, 0, caps);
  // A BBS terminal may show VT as its glyph and may not know RI.
  EXPECT_EQ(out, "\x1b[1;2H\x1b[91m\xDB\x1b[B\b\xDB\x1b[B\b\xDB");
}

TEST(TerminalCells, CharactersAndColoursInTheTerminalsOwnForm) {
  struct Case {
    TerminalCaps Caps;
    TerminalCell Cell;
    std::string Bytes;
  };
  const Case cases[] = {
      {{TerminalColours::Direct, TerminalCharset::Utf8, {}},
       {U'\u2590', 0xFF8000, 0},
       "\x1b[38;2;255;128;0;48;2;0;0;0m\xE2\x96\x90"},
      {{TerminalColours::Indexed16, TerminalCharset::Cp437, {}}, {U'\u2580', 12, 0}, "\x1b[94;40m\xDF"},
      {{TerminalColours::Indexed8, TerminalCharset::Cp437, {}}, {U'\u2588', 3, 1}, "\x1b[33m\xDB"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'#', 2, 0}, "\x1b[32;40m#"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'\u2580', 2, 0}, "\x1b[32;40m?"},
      {{TerminalColours::Indexed8, TerminalCharset::Ascii, {}}, {U'\x1b', 2, 0}, "\x1b[40m "},
  };
  for (const Case& c : cases) {
    CellGrid shown = Grid(1, 1, TerminalCell{0, 0, 0});
    CellGrid wanted = Grid(1, 1, c.Cell);
    std::string out;
    AppendChangedCells(out, shown, wanted, 0, 0, c.Caps);
    EXPECT_EQ(out, "\x1b[1;1H" + c.Bytes);
  }
}

// A terminal that knows just the sequences the cells are sent with, strict
// as a VT100 about the right margin: a cell written in the last column
// leaves the cursor there until the next character wraps it.
// Characters arrive in UTF-8, or as code page 437 bytes.
struct ModelTerminal {
  int Cols, Rows;
  bool Cp437 = false;
  int X = 0, Y = 0, Fg = -1, Bg = -1;
  bool WrapNext = false;
  std::vector<TerminalCell> Cells = std::vector<TerminalCell>(static_cast<size_t>(Cols * Rows));

  static int Number(const std::vector<int>& params, size_t i, int otherwise) {
    return i < params.size() && params[i] > 0 ? params[i] : otherwise;
  }
  // A failed assertion in a part ends the feed.
  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size() && !::testing::Test::HasFatalFailure();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == '\x1b' && bytes[i + 1] != '[')
        ReverseIndex(bytes, i);
      else if (b == '\x1b')
        ControlSequence(bytes, i);
      else if (b == '\v' || b == '\b' || b == '\r')
        Control(b, i);
      else
        Character(bytes, i);
    }
  }
  void ReverseIndex(const std::string& bytes, size_t& i) {
    ASSERT_EQ(bytes[i + 1], 'M');  // RI
    --Y;
    ASSERT_TRUE(Y >= 0 && Y < Rows) << "would scroll";
    WrapNext = false, i += 2;
  }
  void ControlSequence(const std::string& bytes, size_t& i) {
    std::vector<int> params{0};
    for (i += 2; bytes[i] == ';' || std::isdigit(static_cast<unsigned char>(bytes[i])); ++i) {
      if (bytes[i] == ';')
        params.push_back(0);
      else
        params.back() = params.back() * 10 + (bytes[i] - '0');
    }
    Sequence(bytes[i++], params);
  }
  void Control(unsigned char b, size_t& i) {
    if (b == '\v') {
      ASSERT_LT(++Y, Rows) << "would scroll";
    } else {
      X = b == '\r' ? 0 : std::max(0, X - 1);
    }
    WrapNext = false, ++i;
  }
  void Character(const std::string& bytes, size_t& i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t c = b < 0x80 ? b : Cp437 ? Cp437ToUnicode[b] : 0;
    int length = b < 0x80 || Cp437 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (length > 1) c = b & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) c = c << 6 | (bytes[i + k] & 0x3F);
    i += static_cast<size_t>(length);
    if (WrapNext) X = 0, ++Y, WrapNext = false;
    ASSERT_LT(Y, Rows);
    Cells[Y * Cols + X] = {c, Fg, Bg};
    if (X == Cols - 1)
      WrapNext = true;
    else
      ++X;
  }
  void Colours(const std::vector<int>& p) {
    for (size_t k = 0; k < p.size(); ++k) {
      if (p[k] == 38 || p[k] == 48) {
        ASSERT_LT(k + 2, p.size());
        ASSERT_EQ(p[k + 1], 5);
        (p[k] == 38 ? Fg : Bg) = p[k + 2];
        k += 2;
      } else {
        // The sixteen colours, 8-15 as bright.
        const int code = p[k], colour = code >= 90 ? code - 90 + 8 : code >= 40 ? code - 40 : code - 30;
        ASSERT_TRUE((code >= 30 && code <= 47) || (code >= 90 && code <= 107)) << code;
        const bool background = (code >= 40 && code <= 47) || code >= 100;
        (background ? Bg : Fg) = background && code >= 100 ? code - 100 + 8 : colour;
      }
    }
  }
  void Sequence(char final, const std::vector<int>& p) {
    WrapNext = false;
    switch (final) {
      case 'H':
        Y = Number(p, 0, 1) - 1, X = Number(p, 1, 1) - 1;
        break;
      case 'G':
        X = Number(p, 0, 1) - 1;
        break;
      case 'A':
        Y -= Number(p, 0, 1);
        break;
      case 'B':
        Y += Number(p, 0, 1);
        break;
      case 'C':
        X += Number(p, 0, 1);
        break;
      case 'D':
        X -= Number(p, 0, 1);
        break;
      case 'm':
        Colours(p);
        break;
      default:
        FAIL() << "unexpected " << final;
    }
    ASSERT_TRUE(X >= 0 && X < Cols && Y >= 0 && Y < Rows) << "outside the screen";
  }
};

// Whatever order and moves the cells go out in, the terminal ends up showing
// each frame exactly, the colours a cell cannot show aside.
void ExpectEveryFrameShown(const TerminalCaps& caps, std::span<const char32_t> chars, std::span<const int> colours,
                           int black) {
  std::mt19937 random(14);
  constexpr int Cols = 30, Rows = 6, Left = 5, Top = 2;
  ModelTerminal terminal{Left + Cols, Top + Rows + 1, caps.Charset == TerminalCharset::Cp437};
  CellGrid shown = Grid(Cols, Rows, TerminalCell{0, 0, 0});
  CellGrid wanted = Grid(Cols, Rows, TerminalCell{U' ', black, black});
  for (int frame = 0; frame < 200; ++frame) {
    for (TerminalCell& cell : wanted.Cells) {
      if (random() % 3 != 0) continue;  // a third of the cells change
      char32_t c = chars[random() % chars.size()];
      int fg = c == U' ' ? black : colours[random() % colours.size()];
      cell = {c, fg, c == U'\u2588' ? fg : black};
    }
    std::string out;
    AppendChangedCells(out, shown, wanted, Left, Top, caps);
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_NO_FATAL_FAILURE(terminal.Feed(out));
    for (int y = 0; y < Rows; ++y) {
      for (int x = 0; x < Cols; ++x) {
        const TerminalCell& want = wanted.Cells[y * Cols + x];
        const TerminalCell& got = terminal.Cells[(Top + y) * terminal.Cols + Left + x];
        ASSERT_EQ(got.Char, want.Char) << "cell " << x << ", " << y;
        if (want.Char != U' ') {
          ASSERT_EQ(got.Fg, want.Fg) << "cell " << x << ", " << y;
        }
        if (want.Char != U'\u2588') {
          ASSERT_EQ(got.Bg, want.Bg) << "cell " << x << ", " << y;
        }
      }
    }
  }
}

TEST(TerminalCells, TheTerminalShowsEveryFrame) {
  const char32_t chars[] = {U' ', U'\u2580', U'\u2584', U'\u2588', U'\u259E'};
  const int colours[] = {196, 197, 198, 199};
  ExpectEveryFrameShown({TerminalColours::Indexed256, TerminalCharset::Utf8, TerminalGraphics::Symbols}, chars, colours,
                        16);
}

// Where moves up and down take CSI alone, and one whose count is 0 would
// still move a row.
TEST(TerminalCells, ACodePage437TerminalShowsEveryFrame) {
  const char32_t chars[] = {U' ', U'\u2580', U'\u2584', U'\u2588', U'\u258C'};
  const int colours[] = {9, 10, 12, 14};
  ExpectEveryFrameShown({TerminalColours::Indexed16, TerminalCharset::Cp437, TerminalGraphics::Symbols}, chars, colours,
                        0);
}

}  // namespace
