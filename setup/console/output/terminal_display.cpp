#include "console/output/terminal_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/output/enlarge_request.h"
#include "console/output/terminal_farewell.h"
#include "console/short_screen.h"
#include "console/tty/local_terminal.h"
#include "console/tty/terminal_signals.h"
#include "console/tty/tty_io.h"
#include "term/crash_restore.h"
#include "term/write_all.h"

TerminalDisplay::TerminalDisplay(const AnsiLook& look) : Look(look) {
  InstallSignalHandlers();
  TtyFd = OpenTerminal();
  Start();
}

TerminalDisplay::TerminalDisplay(const AnsiLook& look, int terminalFd) : TtyFd(terminalFd), Look(look) {
  InstallSignalHandlers();
  Start();
}

TerminalDisplay::~TerminalDisplay() { Stop(Leaving()); }

std::string TerminalDisplay::Leaving() const {
  return RegionReset() + Look.Strings->Leaving() + Look.Strings->AltScreenOff;
}

std::string TerminalDisplay::RegionReset() const {
  return Shown.RegionBottom >= 0 ? Look.Strings->Region(0, Rows - 1) : std::string();
}

void TerminalDisplay::Start() {
  Found = FoundModes(TtyFd);
  termios modes = Found;
  // Keys one at a time, unechoed, Enter as 13; Ctrl-C stays the interrupt
  // key (ISIG).
  FreeControlKeys(modes);
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  // Bytes go out as written: line ends are the output's own.
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(TtyFd, TCSANOW, &modes);
  Raw = modes;
  SetCrashRestore(TtyFd, Leaving(), TtyFd, Found);
  Keys.Typed = Look.Chars;
  Keys.DelIsBackspace = Look.DelIsBackspace;
  Keys.Described = Look.Strings->Keys;
  // Far away, a key's bytes may come in several packets.
  EscapeDelayNs = static_cast<uint64_t>(EscapeDelayMs(getenv("ESCDELAY"), !TerminalKnownLocal(TtyFd))) * 1'000'000;
  Write(Look.Strings->Taking());
  TakeSize();
}

void TerminalDisplay::TakeSize() {
  winsize size = {};
  const bool told = ioctl(TtyFd, TIOCGWINSZ, &size) == 0;
  Rows = told && size.ws_row > 0 ? size.ws_row : ScreenRows;
  Cols = told && size.ws_col > 0 ? size.ws_col : ScreenCols;
  ForgetShown();
}

bool TerminalDisplay::Fits() const { return Rows >= ShortScreenRows && Cols >= ScreenCols; }

void TerminalDisplay::Write(const std::string& bytes) { WriteAll(TtyFd, bytes, EndAsked); }

void TerminalDisplay::Show(const ConsoleState& console) {
  Current = &console;
  if (!Fits()) {
    DrawEnlargeRequest();
    WaitUntilFits();
  }
  if (Fits()) Draw(console);
}

void TerminalDisplay::WaitUntilFits() {
  while (!Fits() && !Ending()) WaitForWakeUp(false, nullptr);
}

void TerminalDisplay::DropTypedAhead() {
  tcflush(TtyFd, TCIFLUSH);
  Ready.clear();
  Keys.Pending.clear();
  Keys.Skipping = Keys.AltHeld = false;
}

const ConsoleState& TerminalDisplay::AsShown(const ConsoleState& console) {
  if (Rows >= ScreenRows) return console;
  if (!ShortView) ShortView = std::make_unique<ConsoleState>();
  ShortScreenView(console, Rows, *ShortView);
  return *ShortView;
}

void TerminalDisplay::Draw(const ConsoleState& console) {
  // Before the screen shows again, so that nothing typed at it is dropped.
  if (RequestShown) DropTypedAhead();
  RequestShown = false;
  const int regionBefore = Shown.RegionBottom;
  Write(ScreenUpdate(AsShown(console), Shown, Look));
  // A crash puts the whole screen's scrolling region back too.
  if (Shown.RegionBottom != regionBefore) SetCrashRestore(TtyFd, Leaving(), TtyFd, Found);
}

// Drawn whole each time: the terminal may have moved its text about when it
// changed size.
void TerminalDisplay::DrawEnlargeRequest() {
  const TerminalStrings& strings = *Look.Strings;
  std::string out = strings.NoWrap + strings.Reset + strings.LineDrawingOff + strings.Clear;
  const std::vector<std::string> lines = EnlargeRequest(Cols, Rows);
  for (int row = 0; row < static_cast<int>(lines.size()) && row < Rows; ++row)
    out += strings.CursorTo(row, 0) + lines[static_cast<size_t>(row)];
  Write(out + strings.HideCursor);
  ForgetShown();
  Shown.CursorShown = false;
  RequestShown = true;
}

// A resize leaves the cursor shown or hidden as it was.
void TerminalDisplay::ForgetShown() {
  if (TtyFd >= 0) Write(RegionReset());
  const bool cursorShown = Shown.CursorShown;
  Shown = ShownTerminal{};
  Shown.Rows = Rows;
  Shown.Cols = Cols;
  Shown.CursorShown = cursorShown;
}

void TerminalDisplay::Redraw() {
  TakeSize();
  if (Current == nullptr) return;
  if (Fits())
    Draw(*Current);
  else
    DrawEnlargeRequest();
}

void TerminalDisplay::ReadAvailable() {
  std::vector<KeyPress> keys;
  for (pollfd fd = {TtyFd, POLLIN, 0}; poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);) {
    char bytes[256];
    const ssize_t got = read(TtyFd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      HangUp();
      break;
    }
    DecodeKeys(Keys, std::string_view(bytes, static_cast<size_t>(got)), keys);
    // The delay runs from the sequence's last byte: a slow line may split it anywhere.
    if (AwaitsEscapeDelay(Keys)) EscapeSeenNs = NowNs();
  }
  if (AwaitsEscapeDelay(Keys) && NowNs() - EscapeSeenNs >= EscapeDelayNs) EndEscapeDelay(Keys, keys);
  Ready.insert(Ready.end(), keys.begin(), keys.end());
}

bool TerminalDisplay::KeyWaiting() {
  if (!Fits()) return false;
  if (Ready.empty()) ReadAvailable();
  return !Ready.empty();
}

bool TerminalDisplay::Ending() const { return HungUp || (Current && (Current->BreakSeen || Current->EndSignal)); }

KeyPress TerminalDisplay::TakeKey() {
  for (;;) {
    // A break, an end signal or a hang-up wakes the wait with the Ctrl-Break entry.
    if (Ending()) return KeyPress{};
    WaitUntilFits();
    if (!Fits()) continue;
    if (Ready.empty()) ReadAvailable();
    if (!Ready.empty()) {
      const KeyPress key = Ready.front();
      Ready.pop_front();
      return key;
    }
    if (!AwaitsEscapeDelay(Keys)) {
      WaitForWakeUp(true, nullptr);
      continue;
    }
    // Escape answers as soon as the delay is over.
    const uint64_t due = EscapeSeenNs + EscapeDelayNs, now = NowNs();
    const uint64_t left = due > now ? due - now : 0;
    const timespec timeout = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    WaitForWakeUp(true, &timeout);
  }
}

void TerminalDisplay::WaitForWakeUp(bool watchKeys, const timespec* timeout) {
  const TerminalWait wait = WaitForTerminal(TtyFd, watchKeys, timeout);
  const SignalWakeUps& wakeUps = wait.WakeUps;
  if (wakeUps.StopAsked) Suspend();
  if (wakeUps.StopAsked || wakeUps.Continued) Resume();
  // What the terminal shows after a resize or a stop is unknown: everything goes out again.
  if (wakeUps.StopAsked || wakeUps.Continued || wakeUps.Resized) Redraw();
  if (wait.Gone) HangUp();
}

// The shell's word goes below the screen, or back on the screen it had.
void TerminalDisplay::Suspend() {
  const TerminalStrings& strings = *Look.Strings;
  Write(RegionReset() + strings.Leaving() + strings.CursorTo(Rows - 1, 0) +
        (strings.AltScreenOff.empty() ? std::string("\r\n") : strings.AltScreenOff));
  Shown.CursorShown = true;
  StopWithModes(TtyFd, Found);
}

void TerminalDisplay::Resume() {
  tcsetattr(TtyFd, TCSADRAIN, &Raw);
  Write(Look.Strings->Taking());
}

// A terminal that has gone away ends the program as a hang-up does.
void TerminalDisplay::HangUp() {
  HungUp = true;
  NotifyEndSignal(SIGHUP);
}

void TerminalDisplay::Beep() { Write(Look.Strings->Bell); }

uint64_t TerminalDisplay::NowNs() { return MonotonicNs(); }

void TerminalDisplay::SleepNs(uint64_t ns) {
  SleepThrough(ns, [this](const timespec* timeout) { WaitForWakeUp(false, timeout); });
}

void TerminalDisplay::Finish(const ConsoleState& console) {
  if (TtyFd < 0) return;
  const TerminalStrings& strings = *Look.Strings;
  const bool fits = Fits();
  if (fits) Draw(console);
  const ConsoleState& shown = fits ? AsShown(console) : console;
  const std::string reset = RegionReset();
  // A terminal without a screen of its own for programs still shows the
  // last screen, and the shell goes on below what it holds. Where it leaves
  // that screen, or the request to enlarge stands instead, the last
  // screen's rows are written out again.
  if (strings.AltScreenUnsure)
    Stop(reset + FarewellOverwritten(shown, Look, Cols, Rows));
  else if (!strings.AltScreenOn.empty())
    Stop(reset + FarewellAfterAltScreen(shown, Look, Cols));
  else if (!fits)
    Stop(reset + FarewellRewritten(console, Look, Cols));
  else
    Stop(reset + FarewellBytes(shown, Rows, strings));
}

void TerminalDisplay::Stop(const std::string& farewell) {
  if (TtyFd < 0) return;
  GiveTerminalBack(TtyFd, Found, farewell);
  close(TtyFd);
  TtyFd = -1;
}
