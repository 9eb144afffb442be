#include "console/output/terminal_screen.h"

#include <vector>

#include "console/cp437.h"
#include "console/output/cell_changes.h"

namespace {

constexpr size_t LongestGapRewrite = 4;

struct LookAlike {
  uint8_t Byte, Glyph;
};
// Where code page 437 has a closer printable glyph than ASCII does.
constexpr LookAlike Cp437LookAlikes[] = {{0x07, 0xF9}, {0x08, 0xDB}, {0x0A, 0xDB}, {0x16, 0xDC}, {0x1C, 0xC0}};

bool SamePen(const TerminalColours& a, const TerminalColours& b) {
  return a.Foreground == b.Foreground && a.Background == b.Background && a.Bold == b.Bold && a.Blink == b.Blink &&
         a.Reverse == b.Reverse;
}

TerminalColours PenOf(uint8_t attr, const AnsiLook& look) {
  return TerminalColoursOf(attr, look.Colour ? look.Strings->Colours : 0);
}

// A cell written again in the pen in force looks as it did: a blank shows
// only its background.
bool ShowsAlike(const TerminalColours& pen, const Cell& cell, const AnsiLook& look) {
  const TerminalColours own = PenOf(cell.Attr, look);
  if (SamePen(pen, own)) return true;
  const bool blank = LooksSame(cell, Cell{' ', static_cast<uint8_t>(cell.Attr & 0x70)});
  return blank && pen.Background == own.Background && pen.Reverse == own.Reverse;
}

void AddParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

// Where the terminal's strings are not ANSI's, each pen starts from a reset.
std::string PenFromReset(const TerminalColours& to, const TerminalStrings& strings) {
  std::string out = strings.Reset;
  if (to.Bold) out += strings.Bold;
  if (to.Blink) out += strings.Blink;
  if (to.Reverse) out += strings.Reverse;
  if (to.Foreground >= 0) out += strings.Foreground(to.Foreground);
  if (to.Background >= 0) out += strings.Background(to.Background);
  return out;
}

// SGR 22, 25 and 27 are not in every BBS terminal: an attribute is turned
// off by a reset, after which everything is set again.
std::string PenChange(const std::optional<TerminalColours>& from, const TerminalColours& to,
                      const TerminalStrings& strings) {
  if (from && SamePen(*from, to)) return {};
  if (!strings.AnsiPens) return PenFromReset(to, strings);
  const bool reset = !from || (from->Bold && !to.Bold) || (from->Blink && !to.Blink) || (from->Reverse && !to.Reverse);
  std::string parameters;
  if (reset) AddParameter(parameters, 0);
  if (to.Bold && (reset || !from->Bold)) AddParameter(parameters, 1);
  if (to.Blink && (reset || !from->Blink)) AddParameter(parameters, 5);
  if (to.Reverse && (reset || !from->Reverse)) AddParameter(parameters, 7);
  const int foreground = to.Foreground < 8 ? 30 + to.Foreground : 90 + to.Foreground - 8;
  if (to.Foreground >= 0 && (reset || from->Foreground != to.Foreground)) AddParameter(parameters, foreground);
  if (to.Background >= 0 && (reset || from->Background != to.Background)) AddParameter(parameters, 40 + to.Background);
  if (parameters.empty()) return {};
  return "\x1b[" + parameters + "m";
}

void SetPen(std::string& out, ShownTerminal& shown, const TerminalColours& pen, const TerminalStrings& strings) {
  const std::string change = PenChange(shown.Pen, pen, strings);
  out += change;
  shown.Pen = pen;
  // A reset of the terminal's own may take the line-drawing set off too.
  if (!strings.AnsiPens && !change.empty()) shown.LineDrawing.reset();
}

std::string Repeated(std::string_view bytes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += bytes;
  return out;
}

// Along the row, the cheapest of carriage return, backspaces and a move right.
std::string AlongTheRow(int from, int to, const TerminalStrings& strings) {
  if (to == from) return {};
  if (to == 0) return strings.CarriageReturn;
  if (to < from) {
    if (to > from - 4 && !strings.Left.empty()) return Repeated(strings.Left, from - to);
    return strings.CarriageReturn.empty() ? std::string() : strings.CarriageReturn + AlongTheRow(0, to, strings);
  }
  return strings.Right ? strings.Right(to - from) : std::string();
}

// The shortest way there from where the cursor stands.
std::string CursorMove(const ShownTerminal& shown, int row, int col, const TerminalStrings& strings) {
  if (shown.Row == row && shown.Col == col) return {};
  std::string best = strings.CursorTo(row, col);
  if (shown.Row < 0) return best;
  std::string relative;
  if (row == shown.Row) {
    relative = AlongTheRow(shown.Col, col, strings);
  } else if (row == shown.Row + 1 && shown.Row != shown.RegionBottom && col == 0) {
    relative = strings.NextLine;
  } else if (row == shown.Row + 1 && shown.Row != shown.RegionBottom && !strings.Down.empty()) {
    const std::string along = AlongTheRow(shown.Col, col, strings);
    if (col == shown.Col || !along.empty()) relative = strings.Down + along;
  }
  if (!relative.empty() && relative.size() < best.size()) best = std::move(relative);
  return best;
}

class Updater {
 public:
  Updater(const ConsoleState& console, ShownTerminal& shown, const AnsiLook& look)
      : Console(console), Shown(shown), Look(look) {}

  // Scrolls rows 0..scrollBottom up a row first, where scrollBottom >= 0.
  std::string Run(int scrollBottom);

 private:
  void StartAfresh();
  void ScrollUp(int bottom);
  void DrawRow(int row, const std::vector<CellChange>& changes);
  bool ErasedLike(const Cell& cell, const Cell& end) const;
  int ErasableTail(int row) const;
  int ErasableBottom() const;
  void Erase(const CellChange& from, std::string_view erase, int rows);
  void MoveTo(int row, int col);
  void Put(const CellChange& change);
  void PutGlyph(uint8_t byte);
  char LineDrawingOf(uint8_t byte) const;
  bool UsesLineDrawing() const;
  // Erases paint cells as the screen has them.
  bool CanErase() const { return !Shown.Larger() && (Strings.EraseInColour || !InColour()); }
  bool InColour() const { return Look.Colour && Strings.Colours > 0; }
  void PlaceCursor();

  const ConsoleState& Console;
  ShownTerminal& Shown;
  const AnsiLook& Look;
  const TerminalStrings& Strings = *Look.Strings;
  std::string Out;
};

std::string Updater::Run(int scrollBottom) {
  if (!Shown.ScreenKnown) StartAfresh();
  if (scrollBottom >= 0) ScrollUp(scrollBottom);
  std::vector<CellChange> changes;
  for (int y = 0; y < Shown.DrawnRows(); ++y)
    for (int x = 0; x < ScreenCols; ++x)
      if (!Shown.CellsKnown || Shown.RowInOwnColours[y] || !LooksSame(Shown.Screen[y][x], Console.Screen[y][x]))
        changes.push_back(CellChange{y, x, Console.Screen[y][x]});
  Shown.CellsKnown = true;
  for (bool& own : Shown.RowInOwnColours) own = false;
  ChooseBlankPens(changes);
  // Rows that empty to the end of the screen go in one erase.
  const int bottom = ErasableBottom();
  size_t end = changes.size();
  while (end > 0 && changes[end - 1].Row >= bottom) --end;
  const bool eraseBelow = CanErase() && !Strings.EraseBelow.empty() && changes.size() - end > Strings.EraseBelow.size();
  const size_t drawn = eraseBelow ? end : changes.size();
  for (size_t first = 0; first < drawn;) {
    size_t last = first;
    while (last < drawn && changes[last].Row == changes[first].Row) ++last;
    DrawRow(changes[first].Row, std::vector<CellChange>(changes.begin() + first, changes.begin() + last));
    first = last;
  }
  if (eraseBelow) Erase(changes[end], Strings.EraseBelow, Shown.DrawnRows());
  PlaceCursor();
  return std::move(Out);
}

// Autowrap off: a BBS terminal wraps as soon as the last column is
// written, and at the bottom-right cell that scrolls the whole screen.
void Updater::StartAfresh() {
  Out += Strings.NoWrap;
  const Cell blank{' ', 0x07};
  if (!CanErase()) {
    // Beyond the screen the terminal keeps its own colours, as a terminal
    // whose erase paints no colour does: each cell of the screen is then drawn.
    Out += Strings.Reset;
    Shown.Pen.reset();
    Shown.LineDrawing.reset();
    Shown.CellsKnown = false;
  } else {
    SetPen(Out, Shown, PenOf(blank.Attr, Look), Strings);
  }
  Out += Strings.Clear;
  for (auto& row : Shown.Screen)
    for (Cell& cell : row) cell = blank;
  // Some BBS terminals home the cursor on a clear, others do not.
  Shown.Row = Shown.Col = -1;
  Shown.ScreenKnown = true;
}

// A line feed on the bottom row: the one scroll every BBS terminal has; or
// on the bottom row of a scrolling region, set for it and then reset unless
// the terminal keeps it. The new row is blank in the colours in force,
// without colours in the default ones.
void Updater::ScrollUp(int bottom) {
  const bool region = bottom < Shown.DrawnRows() - 1;
  const Cell fill{' ', Look.Colour ? Console.Screen[bottom][ScreenCols - 1].Attr : uint8_t{0x07}};
  if (Shown.RegionBottom != (region ? bottom : -1)) {
    Out += Strings.Region(0, region ? bottom : Shown.DrawnRows() - 1);
    Shown.RegionBottom = region ? bottom : -1;
    // Setting a region homes the cursor on some terminals, not on others.
    Shown.Row = Shown.Col = -1;
  }
  MoveTo(bottom, 0);
  SetPen(Out, Shown, PenOf(fill.Attr, Look), Strings);
  Out += Strings.ScrollUp;
  if (region && !Strings.RegionKept) {
    Out += Strings.Region(0, Shown.DrawnRows() - 1);
    Shown.RegionBottom = -1;
    Shown.Row = Shown.Col = -1;
  }
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < ScreenCols; ++x) Shown.Screen[y][x] = Shown.Screen[y + 1][x];
  for (Cell& cell : Shown.Screen[bottom]) cell = fill;
  Shown.RowInOwnColours[bottom] = !CanErase();
}

// A blank on the background an erase would paint, which is that of the
// last cell erased.
bool Updater::ErasedLike(const Cell& cell, const Cell& end) const {
  // Without colours a background shows as reverse video, which an erase does not paint.
  if (!Look.Colour && (end.Attr & 0x70) != 0) return false;
  return LooksSame(cell, Cell{' ', end.Attr});
}

// The first column from which the row is blank on one background to its
// end, where an erase can stand for the cells; ScreenCols when there is none.
int Updater::ErasableTail(int row) const {
  const Cell* cells = Console.Screen[row];
  int tail = ScreenCols;
  while (tail > 0 && ErasedLike(cells[tail - 1], cells[ScreenCols - 1])) --tail;
  return tail;
}

// The first row from which the screen is blank on one background.
int Updater::ErasableBottom() const {
  const Cell& end = Console.Screen[Shown.DrawnRows() - 1][ScreenCols - 1];
  int bottom = Shown.DrawnRows();
  while (bottom > 0 && ErasableTail(bottom - 1) == 0 && ErasedLike(Console.Screen[bottom - 1][0], end)) --bottom;
  return bottom;
}

void Updater::Erase(const CellChange& from, std::string_view erase, int rows) {
  MoveTo(from.Row, from.Col);
  SetPen(Out, Shown, PenOf(from.Look.Attr, Look), Strings);
  Out += erase;
  for (int y = from.Row; y < rows; ++y)
    for (int x = y == from.Row ? from.Col : 0; x < ScreenCols; ++x) Shown.Screen[y][x] = from.Look;
}

void Updater::DrawRow(int row, const std::vector<CellChange>& changes) {
  const int tail = CanErase() && !Strings.EraseLine.empty() ? ErasableTail(row) : ScreenCols;
  size_t inTail = 0;
  for (const CellChange& change : changes) inTail += change.Col >= tail ? 1 : 0;
  for (const CellChange& change : changes) {
    if (inTail > Strings.EraseLine.size() && change.Col >= tail) {
      Erase(change, Strings.EraseLine, row + 1);
      return;
    }
    Put(change);
  }
}

void Updater::MoveTo(int row, int col) {
  const std::string move = CursorMove(Shown, row, col, Strings);
  // Unchanged cells in a short gap can be written again for less than a move.
  if (row == Shown.Row && col > Shown.Col && static_cast<size_t>(col - Shown.Col) <= LongestGapRewrite && Shown.Pen &&
      (!UsesLineDrawing() || Shown.LineDrawing == false)) {
    std::string gap;
    bool samePen = true;
    for (int x = Shown.Col; x < col && samePen; ++x) {
      samePen = ShowsAlike(*Shown.Pen, Shown.Screen[row][x], Look) && LineDrawingOf(Shown.Screen[row][x].Char) == 0;
      gap += CellGlyph(Shown.Screen[row][x].Char, Look.Chars);
    }
    if (samePen && gap.size() < move.size()) {
      Out += gap;
      Shown.Col = col;
      return;
    }
  }
  Out += move;
  Shown.Row = row;
  Shown.Col = col;
}

void Updater::Put(const CellChange& change) {
  // A terminal that scrolls on its bottom-right cell never gets it.
  if (Strings.LastCellScrolls && change.Row == Shown.DrawnRows() - 1 && change.Col == ScreenCols - 1) return;
  MoveTo(change.Row, change.Col);
  SetPen(Out, Shown, PenOf(change.Look.Attr, Look), Strings);
  PutGlyph(change.Look.Char);
  Shown.Screen[change.Row][change.Col] = change.Look;
  // Terminals differ at the last column: some wrap at once, some later.
  if (++Shown.Col == ScreenCols) Shown.Row = Shown.Col = -1;
}

bool Updater::UsesLineDrawing() const { return Look.Chars == Charset::Ascii && !Strings.LineDrawingOn.empty(); }

// The terminal's line-drawing character for a cell; 0 where it is drawn as text.
char Updater::LineDrawingOf(uint8_t byte) const {
  if (!UsesLineDrawing()) return 0;
  const char letter = NarrowGlyphOf(byte).LineDrawing;
  return letter > 0 ? Strings.LineDrawing[static_cast<unsigned char>(letter)] : '\0';
}

void Updater::PutGlyph(uint8_t byte) {
  const char drawn = LineDrawingOf(byte);
  const bool on = drawn != 0;
  if (UsesLineDrawing() && Shown.LineDrawing != on) {
    Out += on ? Strings.LineDrawingOn : Strings.LineDrawingOff;
    Shown.LineDrawing = on;
  }
  if (on)
    Out += drawn;
  else
    Out += CellGlyph(byte, Look.Chars);
}

void Updater::PlaceCursor() {
  // Where the cursor cannot be hidden it still stands at the console's cursor.
  const TerminalCursor cursor = TerminalCursorOf(Console, Look.ReaderCursor);
  const bool visible = cursor.Visible || Strings.HideCursor.empty();
  if (visible || !Strings.HiddenCursorStays) MoveTo(cursor.Row, cursor.Col);
  if (visible != Shown.CursorShown) Out += visible ? Strings.ShowCursor : Strings.HideCursor;
  Shown.CursorShown = visible;
}

}  // namespace

std::string ScreenUpdate(const ConsoleState& console, ShownTerminal& shown, const AnsiLook& look) {
  ShownTerminal plain = shown;
  std::string bytes = Updater(console, plain, look).Run(-1);
  // A scroll moves whole rows of the terminal, and in a taller one the
  // screen's bottom row is not the terminal's.
  if (!shown.ScreenKnown || shown.Larger()) {
    shown = plain;
    return bytes;
  }
  // Text that moved up a row (the browser's Down) may go up with the screen,
  // or with the rows above the status bar, for less.
  ShownTerminal best = plain;
  if (look.Strings->ScrollUp.empty()) {
    shown = plain;
    return bytes;
  }
  for (const int bottom : {shown.DrawnRows() - 1, shown.DrawnRows() - 2}) {
    if (bottom < shown.DrawnRows() - 1 && (!look.ScrollRegion || !look.Strings->Region)) continue;
    ShownTerminal scrolled = shown;
    std::string scrolledBytes = Updater(console, scrolled, look).Run(bottom);
    if (scrolledBytes.size() < bytes.size()) {
      best = scrolled;
      bytes = std::move(scrolledBytes);
    }
  }
  shown = best;
  return bytes;
}

std::string CellGlyph(uint8_t byte, Charset chars) {
  std::string out;
  if (chars == Charset::Utf8) {
    AppendUtf8(out, Cp437Glyphs[byte]);
  } else if (chars == Charset::Ascii || byte < 0x20 || byte == 0x7F) {
    char glyph = NarrowGlyphOf(byte).Ascii;
    if (chars == Charset::Cp437)
      for (const LookAlike& lookAlike : Cp437LookAlikes)
        if (lookAlike.Byte == byte) glyph = static_cast<char>(lookAlike.Glyph);
    out += glyph;
  } else {
    out += static_cast<char>(byte == 0xFF ? ' ' : byte);
  }
  return out;
}

std::string PenBytes(uint8_t attr, const AnsiLook& look) {
  return PenChange(std::nullopt, PenOf(attr, look), *look.Strings);
}

std::string PenBytesOnOwnBackground(uint8_t attr, const AnsiLook& look) {
  TerminalColours pen = PenOf(attr, look);
  if ((attr & 0x70) == 0) pen.Background = -1;
  return PenChange(std::nullopt, pen, *look.Strings);
}
