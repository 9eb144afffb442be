#include "terminal_cells.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "term/cp437.h"

namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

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

int Digits(int n) {
  int digits = 1;
  for (; n >= 100; n /= 100) digits += 2;
  return n >= 10 ? digits + 1 : digits;
}

// The numbers of a colour's parameters, in order.
struct ColourNumbers {
  int Count;
  int Number[5];
};

ColourNumbers NumbersOf(int colour, bool background, TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Direct:
      return {5, {background ? 48 : 38, 2, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF}};
    case TerminalColours::Indexed256:
      return {3, {background ? 48 : 38, 5, colour}};
    case TerminalColours::Indexed16:
    case TerminalColours::Indexed8:
      break;
  }
  // 8-15 are the bright ones, which eight-colour terminals do not have.
  return {1, {(colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + colour % 8}};
}

int ColourLength(int colour, bool background, TerminalColours colours) {
  ColourNumbers numbers = NumbersOf(colour, background, colours);
  int length = numbers.Count - 1;
  for (int i = 0; i < numbers.Count; ++i) length += Digits(numbers.Number[i]);
  return length;
}

}  // namespace

void AppendColour(std::string& out, int colour, bool background, TerminalColours colours) {
  ColourNumbers numbers = NumbersOf(colour, background, colours);
  for (int i = 0; i < numbers.Count; ++i) {
    if (i > 0) out += ';';
    AppendNumber(out, numbers.Number[i]);
  }
}

namespace {

constexpr int LongestRewrite = 4;

// The bytes of the one SGR sequence that sets the colours that change.
int ColourSequenceCost(bool fg, int fgLength, bool bg, int bgLength) {
  if (!fg && !bg) return 0;
  return 3 + (fg ? fgLength : 0) + (bg ? bgLength : 0) + (fg && bg ? 1 : 0);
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

  // The bytes that write the shown cells of row `y` from the cursor's column
  // up to cell `x` again, or -1 when one of them would change.
  int RewriteCost(int y, int x) const {
    int cost = 0;
    for (int gx = At.X; gx < x; ++gx) {
      const TerminalCell& cell = Shown.Cells[y * Shown.Cols + gx];
      ColourChanges changes = ChangesFor(cell);
      if (cell.Char == 0 || changes.Fg || changes.Bg) return -1;
      cost += CharLength(Printable(cell.Char), Caps.Charset);
    }
    return cost;
  }

  // The cheapest cursor move from `at` to cell (y, x).
  Move CheapestMove(Cursor at, int y, int x) const {
    Move best{MoveKind::Absolute, 4 + Digits(Top + y + 1) + Digits(Left + x + 1)};
    if (!at.Known) return best;
    if (y == at.Y && x == at.X) return {MoveKind::Here, 0};
    int upDown = UpDownCost(y - at.Y, Caps.Charset);
    int along = upDown + AlongCost(x - at.X), toColumn = upDown + ToColumnCost(Left + x);
    if (along < best.Cost) best = {MoveKind::Along, along};
    if (toColumn < best.Cost) best = {MoveKind::ToColumn, toColumn};
    return best;
  }

  // The cheapest way from the cursor: a move, or up or down and the cells
  // on the way written again.
  Move Cheapest(int y, int x) const {
    Move best = CheapestMove(At, y, x);
    if (At.Known && x > At.X && x - At.X <= LongestRewrite) {
      int cost = RewriteCost(y, x);
      if (cost >= 0) cost += UpDownCost(y - At.Y, Caps.Charset);
      if (cost >= 0 && cost < best.Cost) best = {MoveKind::Rewrite, cost};
    }
    return best;
  }

  void AppendMove(Move move, int y, int x) {
    switch (move.Kind) {
      case MoveKind::Here:
        return;
      case MoveKind::Rewrite:
        AppendUpDown(Out, y - At.Y, Caps.Charset);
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
    return ColourSequenceCost(fg, fgLength, bg, bgLength);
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

// A changed cell: where it is, and the colours it shows (-1: none) with the
// length of their parameters.
struct Change {
  int Index, Y, X;
  int Fg, Bg, FgLength, BgLength;
};

// The steps weighed from a changed cell: to the changed cell just after it,
// to those near where it leaves the cursor that need no colour sent, and to
// the next few of its colour in reading order, wherever they are. Steps
// dearer than the last bucket wait there.
constexpr int NearRows = 1, NearCols = 1, SameColourSteps = 4;
constexpr int DearestStep = 63;
constexpr size_t ChainsWeighed = 64;

struct Step {
  int From, To;  // changed cells
};

// The changed cells (indices, -1: none) that need a chain's first and last
// foreground and background.
struct ChainColours {
  int FirstFg, FirstBg, LastFg, LastBg;
};

// Chains of changed cells joined by their cheapest steps first, each cell
// with at most one step out and one in and none closing a ring: cells of one
// colour then share its sequence, and the ways between them are short.
struct Chains {
  const std::vector<Change>& Changes;
  std::vector<int> Next, Previous, Root;
  std::vector<ChainColours> Colours;  // by root

  explicit Chains(const std::vector<Change>& changes)
      : Changes(changes), Next(changes.size(), -1), Previous(changes.size(), -1) {
    for (int k = 0; k < static_cast<int>(changes.size()); ++k) {
      Root.push_back(k);
      int fg = changes[k].Fg >= 0 ? k : -1, bg = changes[k].Bg >= 0 ? k : -1;
      Colours.push_back({fg, bg, fg, bg});
    }
  }

  int Find(int k) {
    while (Root[k] != k) k = Root[k] = Root[Root[k]];
    return k;
  }

  // The colour sequence from what chain `from` leaves set to what chain `to`
  // needs first; a colour that either leaves open counts as the same.
  int ColourCost(int from, int to) {
    const ChainColours &a = Colours[Find(from)], &b = Colours[Find(to)];
    bool fg = a.LastFg >= 0 && b.FirstFg >= 0 && Changes[a.LastFg].Fg != Changes[b.FirstFg].Fg;
    bool bg = a.LastBg >= 0 && b.FirstBg >= 0 && Changes[a.LastBg].Bg != Changes[b.FirstBg].Bg;
    return ColourSequenceCost(fg, fg ? Changes[b.FirstFg].FgLength : 0, bg, bg ? Changes[b.FirstBg].BgLength : 0);
  }

  void Join(Step step) {
    int from = Find(step.From), to = Find(step.To);
    const ChainColours &a = Colours[from], &b = Colours[to];
    Colours[to] = {a.FirstFg >= 0 ? a.FirstFg : b.FirstFg, a.FirstBg >= 0 ? a.FirstBg : b.FirstBg,
                   b.LastFg >= 0 ? b.LastFg : a.LastFg, b.LastBg >= 0 ? b.LastBg : a.LastBg};
    Root[from] = to;
    Next[step.From] = step.To;
    Previous[step.To] = step.From;
  }
};

std::vector<Change> ChangesOf(const CellGrid& shown, const CellGrid& wanted, TerminalColours colours,
                              std::vector<int>& slot) {
  std::vector<Change> changes;
  slot.assign(wanted.Cells.size(), -1);
  for (int i = 0; i < static_cast<int>(wanted.Cells.size()); ++i) {
    if (shown.Cells[i] == wanted.Cells[i]) continue;
    const TerminalCell& cell = wanted.Cells[i];
    char32_t c = Printable(cell.Char);
    slot[i] = static_cast<int>(changes.size());
    changes.push_back({i, i / wanted.Cols, i % wanted.Cols, FgShows(c) ? cell.Fg : -1, BgShows(c) ? cell.Bg : -1,
                       ColourLength(cell.Fg, false, colours), ColourLength(cell.Bg, true, colours)});
  }
  return changes;
}

// What it takes to reach a chain's head and give it the colours that the
// chain needs first.
int HeadCost(Writer& writer, const std::vector<Change>& changes, Chains& chains, int head) {
  const Change& change = changes[head];
  const ChainColours& colours = chains.Colours[chains.Find(head)];
  const Change* fg = colours.FirstFg >= 0 ? &changes[colours.FirstFg] : nullptr;
  const Change* bg = colours.FirstBg >= 0 ? &changes[colours.FirstBg] : nullptr;
  // A cell that shows both colours that the chain needs first.
  TerminalCell needs{U'x', fg ? fg->Fg : writer.Fg, bg ? bg->Bg : writer.Bg};
  return writer.Cheapest(change.Y, change.X).Cost +
         writer.ColourCost(needs, fg ? fg->FgLength : 0, bg ? bg->BgLength : 0);
}

void WriteChain(Writer& writer, const CellGrid& wanted, const std::vector<Change>& changes, const Chains& chains,
                int head) {
  for (int k = head; k >= 0; k = chains.Next[k]) {
    const Change& change = changes[k];
    writer.AppendMove(writer.Cheapest(change.Y, change.X), change.Y, change.X);
    writer.Write(change.Index, wanted.Cells[change.Index]);
  }
}

// The cells in the order of their chains: next, the chain cheapest to reach
// and colour from where the last one ended, of the first few left in
// reading order.
void WriteChains(Writer& writer, const CellGrid& wanted, const std::vector<Change>& changes, Chains& chains) {
  std::vector<int> heads;  // in reading order, -1 once written
  for (int k = 0; k < static_cast<int>(changes.size()); ++k) {
    if (chains.Previous[k] < 0) heads.push_back(k);
  }
  for (size_t first = 0; first < heads.size();) {
    size_t best = first;
    int bestCost = -1;
    for (size_t h = first, weighed = 0; h < heads.size() && weighed < ChainsWeighed; ++h) {
      if (heads[h] < 0) continue;
      ++weighed;
      const int cost = HeadCost(writer, changes, chains, heads[h]);
      if (bestCost < 0 || cost < bestCost) best = h, bestCost = cost;
    }
    WriteChain(writer, wanted, changes, chains, heads[best]);
    heads[best] = -1;
    while (first < heads.size() && heads[first] < 0) ++first;
  }
}

// The steps worth weighing between changed cells, each in the bucket of its
// cost (at most DearestStep).
struct Steps {
  const std::vector<Change>& Changes;
  Chains& Chained;
  Writer& Out;
  int Cols;
  std::vector<std::vector<Step>> Buckets = std::vector<std::vector<Step>>(DearestStep + 1);

  int Cost(Step step) {
    const Change &from = Changes[step.From], &to = Changes[step.To];
    Cursor after{from.X + 1 < Cols, from.Y, from.X + 1};
    return std::min(DearestStep, Out.CheapestMove(after, to.Y, to.X).Cost + Chained.ColourCost(step.From, step.To));
  }
  void Weigh(int from, int to) { Buckets[Cost({from, to})].push_back({from, to}); }
};

// From each cell to the next one, and to the cells near it that take its
// colours as they are.
void WeighNearSteps(Steps& steps, const std::vector<int>& slot, int rows) {
  const int cols = steps.Cols;
  for (int k = 0; k < static_cast<int>(steps.Changes.size()); ++k) {
    const Change& change = steps.Changes[k];
    int ahead = change.X + 1 < cols ? slot[change.Index + 1] : -1;
    if (ahead >= 0) steps.Weigh(k, ahead);
    for (int y = std::max(0, change.Y - NearRows); y <= std::min(rows - 1, change.Y + NearRows); ++y) {
      for (int x = std::max(0, change.X + 1 - NearCols); x <= std::min(cols - 1, change.X + 1 + NearCols); ++x) {
        int near = slot[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
        if (near >= 0 && near != k && near != ahead && steps.Chained.ColourCost(k, near) == 0) steps.Weigh(k, near);
      }
    }
  }
}

// Both ways between the next few cells that show one foreground colour.
void WeighSameColourSteps(Steps& steps) {
  const std::vector<Change>& changes = steps.Changes;
  std::vector<int> byColour;  // the cells that show a foreground, by colour, each in reading order
  for (int k = 0; k < static_cast<int>(changes.size()); ++k) {
    if (changes[k].Fg >= 0) byColour.push_back(k);
  }
  std::sort(byColour.begin(), byColour.end(),
            [&](int a, int b) { return changes[a].Fg != changes[b].Fg ? changes[a].Fg < changes[b].Fg : a < b; });
  for (size_t i = 0; i < byColour.size(); ++i) {
    for (size_t j = i + 1; j < byColour.size() && j <= i + SameColourSteps; ++j) {
      if (changes[byColour[j]].Fg != changes[byColour[i]].Fg) break;
      steps.Weigh(byColour[i], byColour[j]);
      steps.Weigh(byColour[j], byColour[i]);
    }
  }
}

// Joining chains can only make a step's colours dearer: a step found dearer
// than its bucket moves on to its own.
void JoinCheapestFirst(Steps& steps) {
  Chains& chains = steps.Chained;
  for (int bucket = 0; bucket <= DearestStep; ++bucket) {
    for (size_t i = 0; i < steps.Buckets[bucket].size(); ++i) {
      Step step = steps.Buckets[bucket][i];
      if (chains.Next[step.From] >= 0 || chains.Previous[step.To] >= 0) continue;
      if (chains.Find(step.From) == chains.Find(step.To)) continue;
      int now = steps.Cost(step);
      if (now > bucket) {
        steps.Buckets[now].push_back(step);
      } else {
        chains.Join(step);
      }
    }
  }
}

}  // namespace

void AppendChangedCells(std::string& out, CellGrid& shown, const CellGrid& wanted, int left, int top,
                        const TerminalCaps& caps) {
  std::vector<int> slot;  // the changed cell at each grid cell, or -1
  const std::vector<Change> changes = ChangesOf(shown, wanted, caps.Colours, slot);
  Chains chains(changes);
  Writer writer{out, shown, left, top, caps, {}, shown.Fg, shown.Bg};
  Steps steps{changes, chains, writer, wanted.Cols};
  WeighNearSteps(steps, slot, wanted.Rows);
  WeighSameColourSteps(steps);
  JoinCheapestFirst(steps);
  WriteChains(writer, wanted, changes, chains);
  shown.Fg = writer.Fg;
  shown.Bg = writer.Bg;
}
