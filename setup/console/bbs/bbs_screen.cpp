#include "console/bbs/bbs_screen.h"

#include <vector>

#include "console/cell_changes.h"
#include "console/cp437.h"

namespace {

// Autowrap off: a BBS terminal wraps as soon as the last column is
// written, and at the bottom-right cell that scrolls the whole screen.
constexpr std::string_view FirstDraw = "\x1b[?7l";
constexpr std::string_view ClearScreen = "\x1b[2J";
constexpr std::string_view EraseLine = "\x1b[K", EraseBelow = "\x1b[J";
constexpr std::string_view HideCursorBytes = "\x1b[?25l", ShowCursorBytes = "\x1b[?25h";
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

TerminalColours PenOf(uint8_t attr, const AnsiLook& look) { return TerminalColoursOf(attr, look.Colour ? 8 : 0); }

void AddParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

// SGR 22, 25 and 27 are not in every BBS terminal: an attribute is turned
// off by a reset, after which everything is set again.
std::string PenChange(const std::optional<TerminalColours>& from, const TerminalColours& to) {
  if (from && SamePen(*from, to)) return {};
  const bool reset = !from || (from->Bold && !to.Bold) || (from->Blink && !to.Blink) || (from->Reverse && !to.Reverse);
  std::string parameters;
  if (reset) AddParameter(parameters, 0);
  if (to.Bold && (reset || !from->Bold)) AddParameter(parameters, 1);
  if (to.Blink && (reset || !from->Blink)) AddParameter(parameters, 5);
  if (to.Reverse && (reset || !from->Reverse)) AddParameter(parameters, 7);
  if (to.Foreground >= 0 && (reset || from->Foreground != to.Foreground)) AddParameter(parameters, 30 + to.Foreground);
  if (to.Background >= 0 && (reset || from->Background != to.Background)) AddParameter(parameters, 40 + to.Background);
  if (parameters.empty()) return {};
  return "\x1b[" + parameters + "m";
}

void SetPen(std::string& out, ShownTerminal& shown, const TerminalColours& pen) {
  out += PenChange(shown.Pen, pen);
  shown.Pen = pen;
}

std::string Repeated(std::string_view bytes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += bytes;
  return out;
}

// Along the row, the cheapest of carriage return, backspaces and a move right.
std::string AlongTheRow(int from, int to) {
  if (to == from) return {};
  if (to == 0) return "\r";
  if (to < from) return to > from - 4 ? Repeated("\b", from - to) : std::string("\r").append(AlongTheRow(0, to));
  return "\x1b[" + (to - from > 1 ? std::to_string(to - from) : "") + "C";
}

// The shortest way there from where the cursor stands.
std::string CursorMove(const ShownTerminal& shown, int row, int col) {
  if (shown.Row == row && shown.Col == col) return {};
  std::string best = CursorPosition(row, col);
  if (shown.Row < 0) return best;
  std::string relative;
  if (row == shown.Row)
    relative = AlongTheRow(shown.Col, col);
  else if (row == shown.Row + 1)
    relative = col == 0 ? "\r\n" : std::string("\n").append(AlongTheRow(shown.Col, col));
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
  void PlaceCursor();

  const ConsoleState& Console;
  ShownTerminal& Shown;
  const AnsiLook& Look;
  std::string Out;
};

std::string Updater::Run(int scrollBottom) {
  if (!Shown.ScreenKnown) StartAfresh();
  if (scrollBottom >= 0) ScrollUp(scrollBottom);
  std::vector<CellChange> changes;
  for (int y = 0; y < Shown.DrawnRows(); ++y)
    for (int x = 0; x < ScreenCols; ++x)
      if (!Shown.CellsKnown || !LooksSame(Shown.Screen[y][x], Console.Screen[y][x]))
        changes.push_back(CellChange{y, x, Console.Screen[y][x]});
  Shown.CellsKnown = true;
  ChooseBlankPens(changes);
  // Rows that empty to the end of the screen go in one erase.
  const int bottom = ErasableBottom();
  size_t end = changes.size();
  while (end > 0 && changes[end - 1].Row >= bottom) --end;
  const bool eraseBelow = !Shown.Larger() && changes.size() - end > EraseBelow.size();
  const size_t drawn = eraseBelow ? end : changes.size();
  for (size_t first = 0; first < drawn;) {
    size_t last = first;
    while (last < drawn && changes[last].Row == changes[first].Row) ++last;
    DrawRow(changes[first].Row, std::vector<CellChange>(changes.begin() + first, changes.begin() + last));
    first = last;
  }
  if (eraseBelow) Erase(changes[end], EraseBelow, Shown.DrawnRows());
  PlaceCursor();
  return std::move(Out);
}

void Updater::StartAfresh() {
  Out += FirstDraw;
  const Cell blank{' ', 0x07};
  if (Shown.Larger()) {
    // Beyond the screen the terminal keeps its own colours: each cell of
    // the screen is then drawn.
    Out += "\x1b[0m";
    Shown.Pen.reset();
    Shown.CellsKnown = false;
  } else {
    SetPen(Out, Shown, PenOf(blank.Attr, Look));
  }
  Out += ClearScreen;
  for (auto& row : Shown.Screen)
    for (Cell& cell : row) cell = blank;
  // Some BBS terminals home the cursor on a clear, others do not.
  Shown.Row = Shown.Col = -1;
  Shown.ScreenKnown = true;
}

// A line feed on the bottom row: the one scroll every BBS terminal has; or
// on the bottom row of a scrolling region, set for it and then reset. The
// new row is blank in the colours in force, without colours in the default ones.
void Updater::ScrollUp(int bottom) {
  const bool region = bottom < Shown.DrawnRows() - 1;
  const Cell fill{' ', Look.Colour ? Console.Screen[bottom][ScreenCols - 1].Attr : uint8_t{0x07}};
  if (region) {
    Out += "\x1b[1;" + std::to_string(bottom + 1) + "r";
    // Setting a region homes the cursor on some terminals, not on others.
    Shown.Row = Shown.Col = -1;
  }
  MoveTo(bottom, 0);
  SetPen(Out, Shown, PenOf(fill.Attr, Look));
  Out += '\n';
  if (region) {
    Out += "\x1b[r";
    Shown.Row = Shown.Col = -1;
  }
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < ScreenCols; ++x) Shown.Screen[y][x] = Shown.Screen[y + 1][x];
  for (Cell& cell : Shown.Screen[bottom]) cell = fill;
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
  SetPen(Out, Shown, PenOf(from.Look.Attr, Look));
  Out += erase;
  for (int y = from.Row; y < rows; ++y)
    for (int x = y == from.Row ? from.Col : 0; x < ScreenCols; ++x) Shown.Screen[y][x] = from.Look;
}

void Updater::DrawRow(int row, const std::vector<CellChange>& changes) {
  const int tail = Shown.Larger() ? ScreenCols : ErasableTail(row);
  size_t inTail = 0;
  for (const CellChange& change : changes) inTail += change.Col >= tail ? 1 : 0;
  for (const CellChange& change : changes) {
    if (inTail > EraseLine.size() && change.Col >= tail) {
      Erase(change, EraseLine, row + 1);
      return;
    }
    Put(change);
  }
}

void Updater::MoveTo(int row, int col) {
  const std::string move = CursorMove(Shown, row, col);
  // Unchanged cells in a short gap can be written again for less than a move.
  if (row == Shown.Row && col > Shown.Col && static_cast<size_t>(col - Shown.Col) <= LongestGapRewrite && Shown.Pen) {
    std::string gap;
    bool samePen = true;
    for (int x = Shown.Col; x < col && samePen; ++x) {
      samePen = SamePen(*Shown.Pen, PenOf(Shown.Screen[row][x].Attr, Look));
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
  MoveTo(change.Row, change.Col);
  SetPen(Out, Shown, PenOf(change.Look.Attr, Look));
  Out += CellGlyph(change.Look.Char, Look.Chars);
  Shown.Screen[change.Row][change.Col] = change.Look;
  // Terminals differ at the last column: some wrap at once, some later.
  if (++Shown.Col == ScreenCols) Shown.Row = Shown.Col = -1;
}

void Updater::PlaceCursor() {
  // Where the cursor cannot be hidden it still stands at the console's cursor.
  const TerminalCursor cursor = TerminalCursorOf(Console, Look.ReaderCursor);
  MoveTo(cursor.Row, cursor.Col);
  const bool visible = cursor.Visible;
  if (visible != Shown.CursorShown) Out += visible ? ShowCursorBytes : HideCursorBytes;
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
  for (const int bottom : {shown.DrawnRows() - 1, shown.DrawnRows() - 2}) {
    if (bottom < shown.DrawnRows() - 1 && !look.ScrollRegion) continue;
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

std::string PenBytes(uint8_t attr, const AnsiLook& look) { return PenChange(std::nullopt, PenOf(attr, look)); }

std::string CursorPosition(int row, int col) {
  std::string out = "\x1b[";
  if (row > 0 || col > 0) out += std::to_string(row + 1);
  if (col > 0) out.append(";").append(std::to_string(col + 1));
  return out + "H";
}
