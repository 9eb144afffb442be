#pragma once
// The console shown on the terminal with bytes of our own, from the
// terminal's strings: ANSI-BBS's own on a BBS terminal, which has no
// terminal description or a wrong one, or the description's. Output
// reaches the terminal only in Show and Finish, and only as the cells that
// changed since the last time.
#include <termios.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/output/key_decoder.h"
#include "console/output/terminal_screen.h"

class TerminalDisplay : public Display {
 public:
  // Takes the terminal (/dev/tty, so redirecting the output changes
  // nothing); without one the process ends with a message and exit code 1.
  explicit TerminalDisplay(const AnsiLook& look);
  // Takes the terminal open at terminalFd, and closes it at the end.
  TerminalDisplay(const AnsiLook& look, int terminalFd);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Show(const ConsoleState& console) override;
  bool KeyWaiting() override;
  KeyPress TakeKey() override;
  void Beep() override;
  bool OneRowShort() const override { return Rows < ScreenRows; }
  uint64_t NowNs() override;
  void SleepNs(uint64_t ns) override;
  void Finish(const ConsoleState& console) override;

  // The terminal's size; 80 x 25 where it does not tell.
  int TerminalRows() const { return Rows; }
  int TerminalCols() const { return Cols; }

 private:
  void Start();
  // The terminal's size now, where what it shows is unknown.
  void TakeSize();
  bool Fits() const;
  // Stands still while the request to enlarge shows; Ctrl-C still ends the wait.
  void WaitUntilFits();
  // What was typed at the request goes, since it was typed blind.
  void DropTypedAhead();
  void Write(const std::string& bytes);
  // The screen as the terminal shows it: itself, or one row short.
  const ConsoleState& AsShown(const ConsoleState& console);
  void Draw(const ConsoleState& console);
  void DrawEnlargeRequest();
  // What the terminal shows is unknown from here on.
  void ForgetShown();
  // Everything again, at the terminal's size now.
  void Redraw();
  // Decodes what the terminal has sent so far; never blocks.
  void ReadAvailable();
  // Blocks until a signal arrives, a byte is there (when keys are watched)
  // or the timeout has passed.
  void WaitForWakeUp(bool watchKeys, const timespec* timeout);
  void HangUp();
  void Suspend();
  void Resume();
  bool Ending() const;
  // Gives the terminal back as it was found, after the farewell bytes.
  void Stop(const std::string& farewell);
  // The terminal's modes as found, the alternate screen left.
  std::string Leaving() const;
  // The whole screen's scrolling region again, where a smaller one is kept.
  std::string RegionReset() const;

  int TtyFd = -1;
  termios Found = {};
  termios Raw = {};
  AnsiLook Look;
  ShownTerminal Shown;
  KeyDecoder Keys;
  std::deque<KeyPress> Ready;
  uint64_t EscapeDelayNs = 0;
  uint64_t EscapeSeenNs = 0;
  bool HungUp = false;
  bool RequestShown = false;
  int Rows = ScreenRows, Cols = ScreenCols;
  const ConsoleState* Current = nullptr;
  std::unique_ptr<ConsoleState> ShortView;
};
