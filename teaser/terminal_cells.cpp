#include "terminal_cells.h"

#include <unordered_map>

#include "cp437.h"

namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

uint8_t Cp437Byte(char32_t c) {
  static const std::unordered_map<char32_t, uint8_t> byteOf = [] {
    std::unordered_map<char32_t, uint8_t> map;
    for (int b = 255; b >= 32; --b) map[Cp437ToUnicode[b]] = static_cast<uint8_t>(b);
    return map;
  }();
  auto found = byteOf.find(c);
  return found == byteOf.end() ? '?' : found->second;
}

// Never a control character.
char32_t Printable(char32_t c) { return c < 0x20 || c == 0x7F ? U' ' : c; }

void AppendChar(std::string& out, char32_t c, TerminalCharset charset) {
  switch (charset) {
    case TerminalCharset::Utf8:
      AppendUtf8(out, c);
      break;
    case TerminalCharset::Cp437:
      out += static_cast<char>(c < 0x80 ? c : Cp437Byte(c));
      break;
    case TerminalCharset::Ascii:
      out += static_cast<char>(c < 0x80 ? c : '?');
      break;
  }
}

}  // namespace

void AppendColour(std::string& out, int colour, bool background, TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Direct:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, colour >> 16 & 0xFF);
      out += ';';
      AppendNumber(out, colour >> 8 & 0xFF);
      out += ';';
      AppendNumber(out, colour & 0xFF);
      break;
    case TerminalColours::Indexed256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, colour);
      break;
    case TerminalColours::Indexed16:
    case TerminalColours::Indexed8:
      // 8-15 are the bright ones, which eight-colour terminals do not have.
      AppendNumber(out, (colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + colour % 8);
      break;
  }
}

// Moves the cursor from just after cell `from` (-1: from anywhere) to cell
// `to` of row `y`: over a short gap of blank cells by writing them again,
// along the row by a relative move, else to the absolute place.
void MoveTo(std::string& out, const CellGrid& shown, int y, int from, int to, int left, int top, int bg) {
  int gap = to - from - 1;
  if (from >= 0 && gap <= 3) {
    bool blanks = true;
    for (int x = from + 1; x < to; ++x) {
      const TerminalCell& cell = shown.Cells[y * shown.Cols + x];
      blanks = blanks && cell.Char == U' ' && cell.Bg == bg;
    }
    if (blanks) {
      out.append(static_cast<size_t>(gap), ' ');
      return;
    }
  }
  out += "\x1b[";
  if (from >= 0) {
    AppendNumber(out, gap);
    out += 'C';
    return;
  }
  AppendNumber(out, top + y + 1);
  out += ';';
  AppendNumber(out, left + to + 1);
  out += 'H';
}

void AppendChangedCells(std::string& out, CellGrid& shown, const CellGrid& wanted, int left, int top,
                        const TerminalCaps& caps) {
  int fg = -1, bg = -1;
  for (int y = 0; y < wanted.Rows; ++y) {
    int last = -1;  // the last cell written in this row
    for (int x = 0; x < wanted.Cols; ++x) {
      TerminalCell& was = shown.Cells[y * wanted.Cols + x];
      const TerminalCell& cell = wanted.Cells[y * wanted.Cols + x];
      if (was == cell) continue;
      if (last != x - 1 || last < 0) MoveTo(out, shown, y, last, x, left, top, bg);
      // A space shows no foreground, a full block no background.
      char32_t c = Printable(cell.Char);
      bool fgChanges = cell.Fg != fg && c != U' ';
      bool bgChanges = cell.Bg != bg && c != U'\u2588';
      if (fgChanges || bgChanges) {
        out += "\x1b[";
        if (fgChanges) AppendColour(out, cell.Fg, false, caps.Colours);
        if (fgChanges && bgChanges) out += ';';
        if (bgChanges) AppendColour(out, cell.Bg, true, caps.Colours);
        out += 'm';
        if (fgChanges) fg = cell.Fg;
        if (bgChanges) bg = cell.Bg;
      }
      AppendChar(out, c, caps.Charset);
      was = cell;
      last = x;
    }
  }
}
