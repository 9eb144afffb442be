#pragma once
// The console's screen as the terminal's bytes, from the cells that changed
// since the last update: cursor position and moves, colours with bold and
// blink, erase, a line feed's scroll, cursor hide and show, autowrap off,
// each as the terminal's strings say (on a BBS terminal only what every BBS
// terminal knows), and a scrolling region only where the terminal keeps one.
#include <optional>
#include <string>

#include "console/console.h"
#include "console/output/pc_colours.h"
#include "console/output/terminal_strings.h"
#include "term/charset.h"

struct AnsiLook {
  Charset Chars = Charset::Cp437;
  bool Colour = true;  // false: bold for bright, reverse for a background (NO_COLOR)
  // Not a BBS terminal (an unknown TERM): its Backspace key sends DEL.
  bool DelIsBackspace = false;
  // The terminal keeps a scrolling region (SyncTERM's CTerm does; ANSI.SYS
  // and many BBS terminals do not): the browser's Down scrolls above its
  // status bar.
  bool ScrollRegion = false;
  // The cursor stays shown at the user's place, for a screen reader (--cursor).
  bool ReaderCursor = false;
  const TerminalStrings* Strings = &AnsiBbsStrings();
};

// What the terminal shows, as far as the output knows it.
struct ShownTerminal {
  // The terminal's size. In one larger than the screen nothing is drawn
  // beyond the screen's cells: no erase or scroll, which reach the
  // terminal's edges, and a clear in the terminal's own colours.
  int Rows = ScreenRows, Cols = ScreenCols;
  Cell Screen[ScreenRows][ScreenCols];
  bool ScreenKnown = false;            // false: the next update clears and draws everything
  bool CellsKnown = true;              // false: every cell is drawn, whatever Screen says
  int Row = -1, Col = -1;              // the terminal's cursor, 0-based; -1 when unknown
  std::optional<TerminalColours> Pen;  // the colours in force; none when unknown
  bool CursorShown = true;
  std::optional<bool> LineDrawing;  // the line-drawing set is on; none when unknown
  // Rows a scroll brought in where an erase paints no colour: in the
  // terminal's own background, drawn whole at the next update.
  bool RowInOwnColours[ScreenRows] = {};
  int RegionBottom = -1;  // the bottom row of a smaller scrolling region kept; -1: the whole screen's

  // Larger than the screen either way (see Rows and Cols).
  bool Larger() const { return Rows > ScreenRows || Cols > ScreenCols; }
  // The screen's rows that reach the terminal: one fewer where it is one
  // row short, whose console is then the short screen's view.
  int DrawnRows() const { return Rows < ScreenRows ? Rows : ScreenRows; }
};

// The bytes that bring the terminal to the console's screen, cursor and
// cursor visibility; shown is brought along.
std::string ScreenUpdate(const ConsoleState& console, ShownTerminal& shown, const AnsiLook& look);

// The bytes of a cell's character: never a control byte.
std::string CellGlyph(uint8_t byte, Charset chars);

// The bytes that set an attribute's colours from any colours in force.
std::string PenBytes(uint8_t attr, const AnsiLook& look);
// The same for text left on the shell's screen, where a black background is
// the terminal's own (which may be light).
std::string PenBytesOnOwnBackground(uint8_t attr, const AnsiLook& look);
