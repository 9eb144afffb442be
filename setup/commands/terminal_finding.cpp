#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "commands/check_findings.h"

namespace {

constexpr int NeededCols = 80, NeededRows = 25;

std::string IsTerminal(int fd) { return isatty(fd) ? "a terminal" : "not a terminal"; }

// As --terminal= and --charset= name them.
const char* OutputName(TerminalOutput output) { return output == TerminalOutput::Direct ? "ansi-bbs" : "terminfo"; }
const char* CharsetName(Charset chars) {
  return chars == Charset::Cp437 ? "cp437" : chars == Charset::Utf8 ? "utf-8" : "ascii";
}

}  // namespace

Finding TerminalFinding(const OutputChoice* screen) {
  const char* term = std::getenv("TERM");
  const bool termSet = term != nullptr && *term != '\0';
  std::string text = "terminal: TERM=" + std::string(termSet ? term : "") + ", standard input is " + IsTerminal(0) +
                     ", standard output is " + IsTerminal(1);
  bool fits = false;
  winsize size{};
  if (ioctl(1, TIOCGWINSZ, &size) == 0 || ioctl(0, TIOCGWINSZ, &size) == 0) {
    text += ", " + std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row);
    fits = size.ws_col >= NeededCols && size.ws_row >= NeededRows;
  } else {
    text += ", no size";
  }
  bool refused = false;
  if (screen != nullptr) {
    refused = screen->Output == TerminalOutput::Refused;
    text += refused
                ? ", refused: " + screen->Refusal
                : std::string(", output ") + OutputName(screen->Output) + ", characters " + CharsetName(screen->Chars);
  }
  const bool usable = termSet && isatty(0) && isatty(1) && fits && !refused;
  if (!usable && !refused) text += ": the screen needs a terminal of at least 80 x 25";
  return {usable ? FindingLevel::Ok : FindingLevel::Warning, text};
}
