#pragma once
// The strings that make a terminal do what the screen needs, each ready to
// write (padding done): ANSI-BBS's own for the BBS terminals, or the
// terminal description's.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/display.h"

struct TerminalStrings {
  std::function<std::string(int row, int col)> CursorTo;  // cup, 0-based
  std::function<std::string(int columns)> Right;          // cuf; empty where none
  // The scrolling region from top to bottom (0-based, csr); none where the
  // terminal keeps none. The whole screen's resets it.
  std::function<std::string(int top, int bottom)> Region;
  // The region stays set after a scroll, for the next one (the browser's
  // Down), until the screen needs it whole; otherwise it is reset at once.
  bool RegionKept = false;
  // setaf and setab: ANSI colour numbers, 0-15 and 0-7.
  std::function<std::string(int colour)> Foreground, Background;
  int Colours = 8;  // 16, 8, or 0 for none
  // Reset, Bold, Blink and Reverse are ANSI's SGR: one sequence sets them
  // all with the colours, and a reset leaves the character set as it was.
  bool AnsiPens = true;
  std::string Reset = "\x1b[0m", Bold = "\x1b[1m", Blink = "\x1b[5m", Reverse = "\x1b[7m";
  // Down keeps the column (cud1; not a line feed, which a bridge that adds
  // a carriage return to each would take to column 1); NextLine goes to the
  // start of the row below.
  std::string CarriageReturn = "\r", Left = "\b", Down = "\x1b[B", NextLine = "\r\n";
  std::string ScrollUp = "\n";  // ind, on the bottom row (of the region)
  std::string EraseLine = "\x1b[K", EraseBelow = "\x1b[J", Clear = "\x1b[2J";
  // An erase paints the colours in force (bce); otherwise only the
  // terminal's own background, which is no PC colour.
  bool EraseInColour = true;
  std::string HideCursor = "\x1b[?25l", ShowCursor = "\x1b[?25h";  // none: the cursor stays shown
  // A hidden cursor surely does not show: it stays where the last write
  // left it, unmoved. Otherwise it still goes to the console's cursor.
  bool HiddenCursorStays = false;
  std::string NoWrap = "\x1b[?7l", Wrap = "\x1b[?7h";
  // The bottom-right cell scrolls the screen once written (am, no xn, no rmam).
  bool LastCellScrolls = false;
  // The terminal's screen for full-screen programs (smcup, rmcup); and
  // whether it is unsure that it uses it (GNU screen's "altscreen").
  std::string AltScreenOn, AltScreenOff;
  bool AltScreenUnsure = false;
  std::string KeypadOn, KeypadOff;  // smkx, rmkx
  // Line drawing (acsc): the terminal's character for each of the VT100's
  // line-drawing characters, 0 where it has none; between the two strings.
  std::string LineDrawingSetUp, LineDrawingOn, LineDrawingOff;  // enacs, smacs, rmacs
  std::array<char, 128> LineDrawing = {};
  std::string Bell = "\a";
  // Blink as blink, not as a bright background: a BBS terminal may have
  // been left in iCE colours (CTerm's mode 33).
  std::string BlinkAsBlink;
  // The keys the description tells, beside the decoder's own table.
  std::vector<std::pair<std::string, KeyPress>> Keys;

  // What the program writes when it takes the terminal, and the modes it
  // puts back (alternate screen aside) when it gives it up.
  std::string Taking() const { return BlinkAsBlink + AltScreenOn + LineDrawingSetUp + KeypadOn; }
  std::string Leaving() const { return Reset + LineDrawingOff + ShowCursor + KeypadOff + Wrap; }
};

// ANSI-BBS: only what every BBS terminal knows.
const TerminalStrings& AnsiBbsStrings();

// Cursor position for ANSI-BBS, 0-based row and column in, 1-based sequence out.
std::string CursorPosition(int row, int col);
