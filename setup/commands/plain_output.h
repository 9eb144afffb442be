#pragma once
// How a command runs the screens' routines without a screen: the console
// bound to a display that shows nothing and never pauses, and what the
// routines write turned into plain lines for standard output and error.
#include <string>
#include <string_view>

#include "console/display.h"
#include "frame/text_helpers.h"

// Shows nothing and reads no key (a key wait ends the program as
// Ctrl-Break does); its clock runs only when the program waits, so every
// pause ends at once.
class PlainDisplay : public Display {
 public:
  void Show(const ConsoleState&) override {}
  bool KeyWaiting() override { return false; }
  KeyPress TakeKey() override;
  void Beep() override {}
  uint64_t NowNs() override { return Clock; }
  void SleepNs(uint64_t ns) override { Clock += ns; }
  void Finish(const ConsoleState&) override {}

 private:
  uint64_t Clock = 0;
};

// The lines of a command's two output streams. Console text arrives in
// pieces with DOS line ends; each line is kept without its surrounding
// spaces (the screen's indentation), and blank lines are dropped. On
// standard output and in the console's text, a control character (from a
// file: an escape sequence, a line feed in a value) is written visibly,
// never as itself; a command's own error lines echo its arguments as typed.
struct PlainLines {
  std::string Out, Err;

  void Line(std::string_view text) { Out += VisibleText(text) + "\n"; }
  void ErrorLine(std::string_view text) { Err += std::string(text) + "\n"; }
  // A piece of console text; from the first piece of an error message on,
  // the rest of the run's console text is that message.
  void TakeConsoleText(std::string_view piece, bool errorMessage);
  // Ends a line left open by the last piece.
  void Finish();

 private:
  void EndLine();
  std::string Pending;
  bool InError = false;
};
