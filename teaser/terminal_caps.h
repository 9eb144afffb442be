#pragma once
// What the terminal can show: colours, characters and pictures, from the
// environment and the terminal description unless the command line says.
#include <optional>
#include <string>

#include "term/charset.h"

enum class TerminalColours { Direct, Indexed256, Indexed16, Indexed8 };
// The character set, as igmsetup names it.
using TerminalCharset = Charset;
// Symbols: the half and full blocks, which every terminal font has (code page
// 437's); Quadrants: the quarter blocks too, which many fonts lack.
enum class TerminalGraphics { Symbols, Sixel, Kitty, Quadrants };

struct TerminalCaps {
  TerminalColours Colours = TerminalColours::Indexed8;
  TerminalCharset Charset = TerminalCharset::Ascii;
  TerminalGraphics Graphics = TerminalGraphics::Symbols;
};

// COLORTERM names direct colour; otherwise the terminal description's count
// (0 when there is none, which gets the eight ANSI colours).
TerminalColours ColoursFrom(const char* colorterm, int terminfoColours);
// As igmsetup chooses: MM_CHARSET where it names UTF-8 or code page 437;
// else a code page 437 locale; else code page 437 on a BBS terminal (TERM
// syncterm, pc3 and their kind), which shows the PC's font whatever the
// login's locale says; else a UTF-8 locale; else ASCII. Any argument may be
// null.
TerminalCharset CharsetFrom(const char* term, const char* mmCharset, const char* localeCodeset);

// The terminals known to draw the quarter blocks themselves, whatever the
// font: kitty, foot, WezTerm and VTE's terminals from 0.52 on. Any argument
// may be null.
bool DrawsQuadrants(const char* term, const char* termProgram, const char* vteVersion, const char* kittyWindow);

// Why the picture cannot play in this terminal, in one line, as igmsetup
// refuses it: TERM unset or empty, dumb, or described without a way to place
// the cursor. Empty where it can play (an unknown TERM is taken for ANSI).
std::string TerminalRefusal(const char* term, bool described, bool cursorAddressing);
