#include "console/terminal/terminal_display.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/attribute_runs.h"
#include "console/cell_changes.h"
#include "console/enlarge_request.h"
#include "console/key_decoder.h"
#include "console/pc_colours.h"
#include "console/short_screen.h"
#include "console/terminal/terminal_farewell.h"
#include "console/tty/local_terminal.h"
#include "console/tty/terminal_signals.h"
#include "console/tty/tty_io.h"

namespace {

constexpr int UpdatePipeSize = 1 << 20;

}  // namespace

TerminalDisplay::TerminalDisplay(const OutputChoice& choice)
    : Colour(choice.Colour), ReaderCursor(choice.ReaderCursor) {
  // Before the terminal library starts, so that it installs none of its own.
  InstallSignalHandlers();
  TtyFd = OpenTerminal();
  Found = FoundModes(TtyFd);
  Tty = fdopen(TtyFd, "r+");
  // The library writes to a descriptor of its own, which stands for a pipe
  // while it updates the screen (see Send). The pipe holds far more than a
  // whole screen: the library's writes to it never wait.
  LibraryFd = fcntl(TtyFd, F_DUPFD_CLOEXEC, 0);
  LibraryOut = fdopen(LibraryFd, "w");
  if (pipe2(UpdatePipe, O_CLOEXEC) == 0) {
    fcntl(UpdatePipe[0], F_SETFL, O_NONBLOCK);
    // A pipe that cannot be made that large could fill and stop the
    // library's write for good: then it writes to the terminal unmended.
    if (fcntl(UpdatePipe[1], F_SETPIPE_SZ, UpdatePipeSize) < UpdatePipeSize) {
      close(UpdatePipe[0]);
      close(UpdatePipe[1]);
      UpdatePipe[0] = UpdatePipe[1] = -1;
    }
  }
  setlocale(LC_CTYPE, "");
  // UTF-8 asked for in another locale: the terminal library writes it only in a UTF-8 one.
  if (choice.Chars == Charset::Utf8 && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  Terminal = newterm(nullptr, LibraryOut, Tty);
  if (Terminal == nullptr) {
    const char* term = getenv("TERM");
    FailToStart("cannot use this terminal (TERM=" + std::string(term ? term : "") + ")");
  }
  // Escape is a key of its own here: answer it at once unless the user says
  // otherwise; over a network, wait for a key's sequence that packets split.
  // The library's own reading of ESCDELAY is replaced by ours.
  set_escdelay(EscapeDelayMs(getenv("ESCDELAY"), !TerminalKnownLocal(TtyFd)));
  SetUpModes();
  DefineMissingKeys();
  SetUpColours();
  Kind.Utf8 = choice.Chars == Charset::Utf8 && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  Kind.LineDrawing = !Capability("acsc").empty();
  Kind.AltScreen = !Capability("smcup").empty();
  Kind.AltScreenUnsure = getenv("STY") != nullptr;
  Kind.CursorHides = !Capability("civis").empty();
  const std::string reset = Capability("rmkx") + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  SetCrashRestore(TtyFd, Padded(reset), Found);
}

TerminalDisplay::~TerminalDisplay() { Stop(); }

void TerminalDisplay::SetUpModes() {
  // cbreak keeps ISIG: Ctrl-C stays the interrupt key and reaches us as SIGINT.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Lets the library send rows that moved as a scroll.
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  // Ctrl-S, Ctrl-Q and Ctrl-V are keys of the line editor.
  termios modes;
  tcgetattr(TtyFd, &modes);
  FreeControlKeys(modes);
  tcsetattr(TtyFd, TCSANOW, &modes);
  def_prog_mode();
}

void TerminalDisplay::SetUpColours() {
  // Without colours, bright shows as bold and a coloured background as reverse.
  if (!Colour || !has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8)
    Kind.ColourCount = 16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8)
    Kind.ColourCount = 8;
  else
    return;
  const int needed = Kind.ColourCount * 8;
  if (COLOR_PAIRS > needed) {
    // Pair 0, the library's state between updates, becomes the terminal's
    // own colours: the cheapest to return to. The screen never uses it.
    use_default_colors();
    Kind.PairOffset = 1;
    Kind.PairCount = needed + 1;
  } else {
    // No pair to spare: pair 0 is light grey on black, the commonest.
    Kind.PairCount = needed;
    Kind.PairOffset = needed - ColourPairIndex(TerminalColoursOf(0x07, Kind.ColourCount));
  }
  for (int index = 0; index < needed; ++index) {
    const int pair = (index + Kind.PairOffset) % Kind.PairCount;
    if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(index / 8), static_cast<short>(index % 8));
  }
}

bool TerminalDisplay::Fits() const { return LINES >= ShortScreenRows && COLS >= ScreenCols; }

bool TerminalDisplay::OneRowShort() const { return LINES < ScreenRows; }

const ConsoleState& TerminalDisplay::AsShown(const ConsoleState& console) {
  if (LINES >= ScreenRows) return console;
  if (!ShortView) ShortView = std::make_unique<ConsoleState>();
  ShortScreenView(console, LINES, *ShortView);
  return *ShortView;
}

void TerminalDisplay::Show(const ConsoleState& console) {
  Current = &console;
  if (!Fits()) {
    DrawEnlargeRequest();
    WaitUntilFits();
  }
  if (Fits()) Draw(AsShown(console));
}

void TerminalDisplay::WaitUntilFits() {
  if (Fits()) return;
  while (!Fits() && !Console.BreakSeen && !Console.EndSignal) WaitForWakeUp(false, nullptr);
  if (!Fits()) return;
  flushinp();
  Lookahead.reset();
}

void TerminalDisplay::Draw(const ConsoleState& console) {
  // Whatever else the library's screen holds (the request to enlarge, in a
  // wider terminal) goes.
  if (!ShownValid) werase(stdscr);
  std::vector<CellChange> changes;
  for (int y = 0; y < ScreenRows && y < LINES; ++y)
    for (int x = 0; x < ScreenCols; ++x) {
      const Cell& cell = console.Screen[y][x];
      if (ShownValid && LooksSame(Shown[y][x], cell)) continue;
      changes.push_back(CellChange{y, x, cell});
      Shown[y][x] = cell;
    }
  ShownValid = true;
  ChooseBlankPens(changes);
  for (const CellChange& change : changes) {
    const cchar_t glyph = GlyphOf(change.Look, Kind);
    mvwadd_wch(stdscr, change.Row, change.Col, &glyph);
  }
  const TerminalCursor cursor = TerminalCursorOf(console, ReaderCursor);
  Capture();
  curs_set(cursor.Visible ? 1 : 0);
  // A hidden cursor need not be carried along; one the terminal cannot
  // hide stands at the console's cursor. (curs_set cannot tell: it fails
  // only the first time.)
  leaveok(stdscr, !cursor.Visible && Kind.CursorHides ? TRUE : FALSE);
  wmove(stdscr, cursor.Row, cursor.Col);
  wrefresh(stdscr);
  Send();
}

// The library ends every update by resetting the attributes, and sets a
// colour pair in two sequences: what it writes goes through the pipe and on
// to the terminal mended (attribute_runs.h).
void TerminalDisplay::Capture() {
  if (UpdatePipe[1] >= 0) dup3(UpdatePipe[1], LibraryFd, O_CLOEXEC);
}

void TerminalDisplay::Send() {
  if (UpdatePipe[1] < 0) return;
  dup3(TtyFd, LibraryFd, O_CLOEXEC);
  std::string update;
  char chunk[16384];
  for (ssize_t got; (got = read(UpdatePipe[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    update.append(chunk, static_cast<size_t>(got));
  }
  WriteAll(TtyFd, MendAttributes(update, Held));
}

// The plain attributes again before the library writes for itself.
void TerminalDisplay::SendHeldReset() { WriteAll(TtyFd, std::exchange(Held.Bytes, {})); }

void TerminalDisplay::DrawEnlargeRequest() {
  const std::vector<std::string> lines = EnlargeRequest(COLS, LINES);
  werase(stdscr);
  for (int row = 0; row < static_cast<int>(lines.size()) && row < LINES; ++row)
    for (int col = 0; col < COLS && col < static_cast<int>(lines[row].size()); ++col) {
      const cchar_t glyph = GlyphOf(Cell{static_cast<uint8_t>(lines[row][col]), 0x07}, Kind);
      mvwadd_wch(stdscr, row, col, &glyph);
    }
  ShownValid = false;
  Capture();
  curs_set(0);
  wrefresh(stdscr);
  Send();
}

void TerminalDisplay::Redraw() {
  winsize size = {};
  if (ioctl(TtyFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) resizeterm(size.ws_row, size.ws_col);
  // What the terminal shows after a resize is unknown: everything goes out again.
  ShownValid = false;
  clearok(curscr, TRUE);
  if (Current == nullptr) return;
  if (Fits())
    Draw(AsShown(*Current));
  else
    DrawEnlargeRequest();
}

void TerminalDisplay::WaitForWakeUp(bool watchKeys, const timespec* timeout) {
  const TerminalWait wait = WaitForTerminal(TtyFd, watchKeys, timeout);
  if (wait.WakeUps.StopAsked) Suspend();
  if (wait.WakeUps.StopAsked || wait.WakeUps.Continued) Resume();
  if (wait.WakeUps.Resized) Redraw();
  // A terminal that has gone away ends the program as a hang-up does.
  if (wait.Gone) NotifyEndSignal(SIGHUP);
}

void TerminalDisplay::Suspend() {
  SendHeldReset();
  endwin();
  StopWithModes(TtyFd, Found);
}

void TerminalDisplay::Resume() {
  reset_prog_mode();
  Redraw();
}

void TerminalDisplay::Beep() { beep(); }

uint64_t TerminalDisplay::NowNs() { return MonotonicNs(); }

void TerminalDisplay::SleepNs(uint64_t ns) {
  SleepThrough(ns, [this](const timespec* timeout) { WaitForWakeUp(false, timeout); });
}

void TerminalDisplay::Finish(const ConsoleState& console) {
  if (Terminal == nullptr) return;
  const bool fits = Fits();
  const ConsoleState& shown = fits ? AsShown(console) : console;
  if (fits) Draw(shown);
  // Without a screen of its own the terminal still shows the last screen;
  // otherwise, or when it showed the request to enlarge, the last screen's
  // rows are written out again once the library has let go.
  if (Kind.AltScreenUnsure)
    Stop(LastScreenOverwritten(shown, Kind, COLS, LINES));
  else
    Stop(Kind.AltScreen || !fits ? LastScreenText(shown, Kind, COLS) : CursorBelowLastScreen(shown, LINES));
}

void TerminalDisplay::Stop(const std::string& farewell) {
  if (Terminal == nullptr) return;
  SendHeldReset();
  // The library's own end waits until a stalled terminal has taken it all.
  if (!OutputGivenUp()) endwin();
  GiveTerminalBack(TtyFd, Found, farewell);
  delscreen(Terminal);
  Terminal = nullptr;
  fclose(LibraryOut);
  LibraryOut = nullptr;
  for (int& end : UpdatePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  fclose(Tty);
  Tty = nullptr;
  TtyFd = -1;
}
