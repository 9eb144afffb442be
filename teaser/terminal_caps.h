#pragma once
// What the terminal can show: colours, characters and pictures, from the
// environment and the terminal description unless the command line says.
#include <optional>

enum class TerminalColours { Direct, Indexed256, Indexed16, Indexed8 };
enum class TerminalCharset { Utf8, Cp437, Ascii };
enum class TerminalGraphics { Symbols, Sixel, Kitty };

struct TerminalCaps {
  TerminalColours Colours = TerminalColours::Indexed8;
  TerminalCharset Charset = TerminalCharset::Ascii;
  TerminalGraphics Graphics = TerminalGraphics::Symbols;
};

// COLORTERM names direct colour; otherwise the terminal description's count
// (0 when there is none, which gets the eight ANSI colours).
TerminalColours ColoursFrom(const char* colorterm, int terminfoColours);
// MM_CHARSET wins over the locale's code set; what is neither UTF-8 nor code
// page 437 gets ASCII.
TerminalCharset CharsetFrom(const char* mmCharset, const char* localeCodeset);
