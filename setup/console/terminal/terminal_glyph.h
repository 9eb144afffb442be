#pragma once
// A console cell as the terminal library draws it.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "console/console.h"

// What this terminal can show, found once at start.
struct TerminalKind {
  bool Utf8 = false;         // the locale's character set is UTF-8
  bool LineDrawing = false;  // the terminal has a line-drawing set
  int ColourCount = 0;       // 16, 8 or 0
  // Colour pair = (ColourPairIndex + PairOffset) mod PairCount.
  int PairOffset = 0;
  int PairCount = 1;
  bool AltScreen = false;  // the terminal has a screen of its own for full-screen programs
  // Whether it uses it is unknown (GNU screen: "altscreen", off by default):
  // the last screen is written again over the screen from its top.
  bool AltScreenUnsure = false;
  bool CursorHides = false;  // the terminal can hide its cursor (vt100 cannot)
};

cchar_t GlyphOf(const Cell& cell, const TerminalKind& kind);

// A terminal capability string; empty where the terminal has none.
std::string Capability(const char* name);
// The bytes that send a capability (or a filled-in one): its padding done
// by the terminal library, which would otherwise reach the screen as text.
std::string Padded(const std::string& capability);
