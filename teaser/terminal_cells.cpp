#include "terminal_cells.h"

#include <algorithm>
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

namespace {

// The changed cells that the choice of the next one looks at: enough for a
// frame's changes at 80 x 25, few enough that a large terminal stays cheap.
constexpr size_t PoolSize = 256;
constexpr int LongestRewrite = 4;

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

int CharLength(char32_t c, TerminalCharset charset) {
  if (charset != TerminalCharset::Utf8 || c < 0x80) return 1;
  return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// A space shows no foreground, a full block no background.
bool FgShows(char32_t c) { return c != U' '; }
bool BgShows(char32_t c) { return c != U'\u2588'; }

// Just after the last cell written; unknown at the start and after a row's
// last cell, where terminals differ on where the cursor waits.
struct Cursor {
  bool Known = false;
  int Y = 0, X = 0;
};

// Along the row: BS for a step or three back, else CUF or CUB.
int AlongCost(int dx) {
  if (dx == 0) return 0;
  if (dx < 0 && dx >= -3) return -dx;
  int n = dx < 0 ? -dx : dx;
  return n == 1 ? 3 : 3 + Digits(n);
}

void AppendAlong(std::string& out, int dx) {
  if (dx == 0) return;
  if (dx < 0 && dx >= -3) {
    out.append(static_cast<size_t>(-dx), '\b');
    return;
  }
  out += "\x1b[";
  if (dx != 1) AppendNumber(out, dx < 0 ? -dx : dx);
  out += dx < 0 ? 'D' : 'C';
}

// Down by VT, which no output processing turns into CR LF, and up by RI,
// for a few rows (the target row is on the screen, so they never scroll);
// else CUD or CUU. A code page 437 terminal is a BBS terminal, which may
// show VT as its glyph: there only CUD and CUU.
int UpDownCost(int dy, TerminalCharset charset) {
  if (dy == 0) return 0;
  int n = dy < 0 ? -dy : dy;
  const int csi = n == 1 ? 3 : 3 + Digits(n);  // CUD and CUU count 1 without a number
  if (charset == TerminalCharset::Cp437) return csi;
  int steps = dy < 0 ? 2 * n : n;
  return std::min(steps, csi);
}

void AppendUpDown(std::string& out, int dy, TerminalCharset charset) {
  // CUD and CUU with 0 move one row, as with no number.
  if (dy == 0) return;
  int n = dy < 0 ? -dy : dy;
  const int steps = dy < 0 ? 2 * n : n;
  if (charset != TerminalCharset::Cp437 && UpDownCost(dy, charset) == steps) {
    for (int i = 0; i < n; ++i) out += dy > 0 ? "\v" : "\x1bM";
    return;
  }
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += dy < 0 ? 'A' : 'B';
}

// To a terminal column: CR and along, or CHA.
int ToColumnCost(int column) { return std::min(1 + AlongCost(column), 3 + Digits(column + 1)); }

void AppendToColumn(std::string& out, int column) {
  if (1 + AlongCost(column) <= 3 + Digits(column + 1)) {
    out += '\r';
    AppendAlong(out, column);
    return;
  }
  out += "\x1b[";
  AppendNumber(out, column + 1);
  out += 'G';
}

enum class MoveKind { Here, Rewrite, Along, ToColumn, Absolute };

struct Move {
  MoveKind Kind = MoveKind::Absolute;
  int Cost = 0;
};

struct Writer {
  std::string& Out;
  CellGrid& Shown;
  int Left, Top;
  const TerminalCaps& Caps;
  Cursor At;
  int Fg = -1, Bg = -1;

  struct ColourChanges {
    bool Fg, Bg;
  };

  // The colours that `cell` shows and that differ from those sent last.
  ColourChanges ChangesFor(const TerminalCell& cell) const {
    char32_t c = Printable(cell.Char);
    return {cell.Fg != Fg && FgShows(c), cell.Bg != Bg && BgShows(c)};
  }

  // The bytes that write the shown cells from the cursor up to cell `x`
  // again, or -1 when one of them would change.
  int RewriteCost(int x) const {
    int cost = 0;
    for (int gx = At.X; gx < x; ++gx) {
      const TerminalCell& cell = Shown.Cells[At.Y * Shown.Cols + gx];
      ColourChanges changes = ChangesFor(cell);
      if (cell.Char == 0 || changes.Fg || changes.Bg) return -1;
      cost += CharLength(Printable(cell.Char), Caps.Charset);
    }
    return cost;
  }

  Move Cheapest(int y, int x) const {
    Move best{MoveKind::Absolute, 4 + Digits(Top + y + 1) + Digits(Left + x + 1)};
    if (!At.Known) return best;
    if (y == At.Y && x == At.X) return {MoveKind::Here, 0};
    auto consider = [&](MoveKind kind, int cost) {
      if (cost < best.Cost) best = {kind, cost};
    };
    if (y == At.Y && x > At.X && x - At.X <= LongestRewrite) {
      int cost = RewriteCost(x);
      if (cost >= 0) consider(MoveKind::Rewrite, cost);
    }
    int upDown = UpDownCost(y - At.Y, Caps.Charset);
    consider(MoveKind::Along, upDown + AlongCost(x - At.X));
    consider(MoveKind::ToColumn, upDown + ToColumnCost(Left + x));
    return best;
  }

  void AppendMove(Move move, int y, int x) {
    switch (move.Kind) {
      case MoveKind::Here:
        return;
      case MoveKind::Rewrite:
        for (int gx = At.X; gx < x; ++gx)
          AppendChar(Out, Printable(Shown.Cells[y * Shown.Cols + gx].Char), Caps.Charset);
        return;
      case MoveKind::Along:
        AppendUpDown(Out, y - At.Y, Caps.Charset);
        AppendAlong(Out, x - At.X);
        return;
      case MoveKind::ToColumn:
        AppendUpDown(Out, y - At.Y, Caps.Charset);
        AppendToColumn(Out, Left + x);
        return;
      case MoveKind::Absolute:
        Out += "\x1b[";
        AppendNumber(Out, Top + y + 1);
        Out += ';';
        AppendNumber(Out, Left + x + 1);
        Out += 'H';
        return;
    }
  }

  // The colour sequence that a cell needs after what was sent last.
  int ColourCost(const TerminalCell& cell, int fgLength, int bgLength) const {
    auto [fg, bg] = ChangesFor(cell);
    if (!fg && !bg) return 0;
    return 3 + (fg ? fgLength : 0) + (bg ? bgLength : 0) + (fg && bg ? 1 : 0);
  }

  void Write(int index, const TerminalCell& cell) {
    int y = index / Shown.Cols, x = index % Shown.Cols;
    auto [fg, bg] = ChangesFor(cell);
    if (fg || bg) {
      Out += "\x1b[";
      if (fg) AppendColour(Out, cell.Fg, false, Caps.Colours);
      if (fg && bg) Out += ';';
      if (bg) AppendColour(Out, cell.Bg, true, Caps.Colours);
      Out += 'm';
      if (fg) Fg = cell.Fg;
      if (bg) Bg = cell.Bg;
    }
    AppendChar(Out, Printable(cell.Char), Caps.Charset);
    Shown.Cells[index] = cell;
    At = {x + 1 < Shown.Cols, y, x + 1};
  }
};

struct Candidate {
  int Index, FgLength, BgLength;
};

int ColourLength(int colour, bool background, TerminalColours colours) {
  std::string sequence;
  AppendColour(sequence, colour, background, colours);
  return static_cast<int>(sequence.size());
}

}  // namespace

void AppendChangedCells(std::string& out, CellGrid& shown, const CellGrid& wanted, int left, int top,
                        const TerminalCaps& caps) {
  std::vector<int> changed;
  for (int i = 0; i < static_cast<int>(wanted.Cells.size()); ++i) {
    if (shown.Cells[i] != wanted.Cells[i]) changed.push_back(i);
  }
  // Greedily the changed cell that costs least to reach and colour from
  // where the last one left the cursor and the colours: cells of one colour
  // then share its sequence, and the way between them is the shortest move.
  Writer writer{out, shown, left, top, caps, {}, shown.Fg, shown.Bg};
  std::vector<Candidate> pool;
  size_t next = 0;
  for (;;) {
    while (pool.size() < PoolSize && next < changed.size()) {
      const TerminalCell& cell = wanted.Cells[changed[next]];
      pool.push_back(
          {changed[next++], ColourLength(cell.Fg, false, caps.Colours), ColourLength(cell.Bg, true, caps.Colours)});
    }
    if (pool.empty()) break;
    size_t best = 0;
    int bestCost = 0;
    Move bestMove;
    for (size_t i = 0; i < pool.size(); ++i) {
      const Candidate& candidate = pool[i];
      Move move = writer.Cheapest(candidate.Index / wanted.Cols, candidate.Index % wanted.Cols);
      int cost = move.Cost + writer.ColourCost(wanted.Cells[candidate.Index], candidate.FgLength, candidate.BgLength);
      if (i == 0 || cost < bestCost || (cost == bestCost && candidate.Index < pool[best].Index)) {
        best = i, bestCost = cost, bestMove = move;
      }
    }
    int index = pool[best].Index;
    writer.AppendMove(bestMove, index / wanted.Cols, index % wanted.Cols);
    writer.Write(index, wanted.Cells[index]);
    pool[best] = pool.back();
    pool.pop_back();
  }
  shown.Fg = writer.Fg;
  shown.Bg = writer.Bg;
}
