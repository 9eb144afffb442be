#pragma once
// The console shown in a terminal through ncursesw, with the terminal's
// keys. Output reaches the terminal only in Show and Finish, and only as
// the cells that changed since the last time.
#include <termios.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "console/attribute_runs.h"
#include "console/console.h"
#include "console/output_choice.h"
#include "console/terminal/terminal_glyph.h"

class TerminalDisplay : public Display {
 public:
  // Takes the terminal (/dev/tty, so redirecting the output changes
  // nothing); without one the process ends with a message and exit code 1.
  // The character set and colours as chosen.
  explicit TerminalDisplay(const OutputChoice& choice);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Show(const ConsoleState& console) override;
  bool KeyWaiting() override;
  KeyPress TakeKey() override;
  void Beep() override;
  uint64_t NowNs() override;
  void SleepNs(uint64_t ns) override;
  void Finish(const ConsoleState& console) override;
  bool OneRowShort() const override;

 private:
  void SetUpModes();
  // Common VT/xterm key sequences that the terminal description lacks.
  void DefineMissingKeys();
  // SIGTSTP: the terminal as found, then stopped; SIGCONT: ours again.
  void Suspend();
  void Resume();
  void SetUpColours();
  bool Fits() const;
  // Stands still while the request to enlarge shows; what was typed at it
  // goes, since it was typed blind. Ctrl-C still ends the wait.
  void WaitUntilFits();
  void Draw(const ConsoleState& console);
  // The screen as the terminal shows it: itself, or one row short.
  const ConsoleState& AsShown(const ConsoleState& console);
  void DrawEnlargeRequest();
  void Redraw();
  // Blocks until a signal arrives, a key is there (when keys are watched)
  // or the timeout has passed.
  void WaitForWakeUp(bool watchKeys, const timespec* timeout);
  std::optional<KeyPress> ReadKey();
  // Gives the terminal back as it was found, then writes farewell to it.
  void Stop(const std::string& farewell = {});
  // The library's output between the two goes to the terminal mended.
  void Capture();
  void Send();
  void SendHeldReset();

  int TtyFd = -1;
  FILE* Tty = nullptr;
  int LibraryFd = -1, UpdatePipe[2] = {-1, -1};
  FILE* LibraryOut = nullptr;
  HeldReset Held;
  SCREEN* Terminal = nullptr;
  termios Found = {};
  TerminalKind Kind;
  bool Colour = true;
  bool ReaderCursor = false;
  Cell Shown[ScreenRows][ScreenCols];
  bool ShownValid = false;
  const ConsoleState* Current = nullptr;
  std::unique_ptr<ConsoleState> ShortView;
  std::optional<KeyPress> Lookahead;
};
