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

void AppendChar(std::string& out, char32_t c, TerminalCharset charset) {
  if (c < 0x20 || c == 0x7F) c = U' ';  // never a control character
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

void AppendChangedCells(std::string& out, CellGrid& shown, const CellGrid& wanted, int left, int top,
                        const TerminalCaps& caps) {
  int fg = -1, bg = -1;
  for (int y = 0; y < wanted.Rows; ++y) {
    bool cursorHere = false;
    for (int x = 0; x < wanted.Cols; ++x) {
      TerminalCell& was = shown.Cells[y * wanted.Cols + x];
      const TerminalCell& cell = wanted.Cells[y * wanted.Cols + x];
      if (was == cell) {
        cursorHere = false;
        continue;
      }
      if (!cursorHere) {
        out += "\x1b[";
        AppendNumber(out, top + y + 1);
        out += ';';
        AppendNumber(out, left + x + 1);
        out += 'H';
        cursorHere = true;
      }
      if (cell.Fg != fg || cell.Bg != bg) {
        out += "\x1b[";
        AppendColour(out, cell.Fg, false, caps.Colours);
        out += ';';
        AppendColour(out, cell.Bg, true, caps.Colours);
        out += 'm';
        fg = cell.Fg;
        bg = cell.Bg;
      }
      AppendChar(out, cell.Char, caps.Charset);
      was = cell;
    }
  }
}
