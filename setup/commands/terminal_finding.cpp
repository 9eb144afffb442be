#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "commands/check_findings.h"
#include "console/console.h"

namespace {

std::string IsTerminal(int fd) { return isatty(fd) ? "a terminal" : "not a terminal"; }

}  // namespace

Finding TerminalFinding(const OutputChoice* screen) {
  // A script's run (cron, a provisioning tool) has none, and is no worse
  // for it.
  if (!isatty(0) && !isatty(1)) return {FindingLevel::Ok, "no terminal: the commands need none"};
  const char* term = std::getenv("TERM");
  const bool termSet = term != nullptr && *term != '\0';
  std::string text = "terminal: TERM=" + std::string(termSet ? term : "") + ", standard input is " + IsTerminal(0) +
                     ", standard output is " + IsTerminal(1);
  bool fits = false;
  winsize size{};
  if (ioctl(1, TIOCGWINSZ, &size) == 0 || ioctl(0, TIOCGWINSZ, &size) == 0) {
    text += ", " + std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row);
    fits = size.ws_col >= ScreenCols && size.ws_row >= ScreenRows;
  } else {
    text += ", no size";
  }
  bool refused = false;
  if (screen != nullptr) {
    refused = screen->Output == TerminalOutput::Refused;
    text += refused ? ", refused: " + screen->Refusal
                    : ", output " + std::string(TerminalOutputName(screen->Output)) + ", characters " +
                          std::string(CharsetName(screen->Chars));
  }
  // Output into a pipe (check | less) is this run's, not the screen's: the
  // screen writes to the terminal itself.
  const bool usable = termSet && fits && !refused && isatty(0);
  if (!usable && !refused) {
    if (!termSet)
      text += ": TERM is not set";
    else if (!fits)
      text += ": the screen needs a terminal of at least 80 x 25";
    else
      text += ": the screen reads its keys from the terminal";
  }
  return {usable ? FindingLevel::Ok : FindingLevel::Warning, text};
}
