#include "console/terminal/terminal_facts.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
// After curses.h, whose names it needs.
#include <term.h>

namespace {
std::optional<std::string> Variable(const char* name) {
  const char* value = getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}
// The erase character of the controlling terminal, where it has one.
std::optional<uint8_t> EraseCharacter() {
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios modes = {};
  const bool told = tcgetattr(fd, &modes) == 0;
  close(fd);
  if (!told || modes.c_cc[VERASE] == _POSIX_VDISABLE) return std::nullopt;
  return modes.c_cc[VERASE];
}
}  // namespace

TerminalFacts TerminalFactsHere() {
  TerminalFacts facts;
  facts.Term = Variable("TERM");
  facts.MmCharset = Variable("MM_CHARSET");
  setlocale(LC_CTYPE, "");
  facts.LocaleCharset = nl_langinfo(CODESET);
  const std::optional<std::string> noColour = Variable("NO_COLOR");
  facts.NoColour = noColour && !noColour->empty();
  facts.EraseChar = EraseCharacter();
  int error = 0;
  if (facts.Term && !facts.Term->empty() && setupterm(facts.Term->c_str(), -1, &error) == OK) {
    facts.Described = true;
    const char* cup = tigetstr("cup");
    facts.CursorAddressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
    del_curterm(set_curterm(nullptr));
  }
  return facts;
}
