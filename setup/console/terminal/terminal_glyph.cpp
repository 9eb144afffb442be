#include "console/terminal/terminal_glyph.h"

#include <term.h>

#include "console/cp437.h"
#include "console/pc_colours.h"

namespace {
std::string* PaddedOut = nullptr;

int AppendToPadded(int byte) {
  PaddedOut->push_back(static_cast<char>(byte));
  return byte;
}
}  // namespace

cchar_t GlyphOf(const Cell& cell, const TerminalKind& kind) {
  const TerminalColours colours = TerminalColoursOf(cell.Attr, kind.ColourCount);
  attr_t attrs = A_NORMAL;
  if (colours.Bold) attrs |= A_BOLD;
  if (colours.Blink) attrs |= A_BLINK;
  if (colours.Reverse) attrs |= A_REVERSE;
  wchar_t text[2] = {0, 0};
  if (kind.Utf8) {
    text[0] = static_cast<wchar_t>(Cp437Glyphs[cell.Char]);
  } else {
    const NarrowGlyph glyph = NarrowGlyphOf(cell.Char);
    if (glyph.LineDrawing && kind.LineDrawing) {
      text[0] = glyph.LineDrawing;
      attrs |= A_ALTCHARSET;
    } else {
      text[0] = glyph.Ascii;
    }
  }
  const int pair = kind.ColourCount ? (ColourPairIndex(colours) + kind.PairOffset) % kind.PairCount : 0;
  cchar_t result;
  setcchar(&result, text, attrs, static_cast<short>(pair), nullptr);
  return result;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string Padded(const std::string& capability) {
  std::string out;
  PaddedOut = &out;
  tputs(capability.c_str(), 1, AppendToPadded);
  PaddedOut = nullptr;
  return out;
}
