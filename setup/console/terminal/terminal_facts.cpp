#include "console/terminal/terminal_facts.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
// After curses.h, whose names it needs.
#include "term/terminal_description.h"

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
  static_cast<void>(setlocale(LC_CTYPE, ""));
  facts.LocaleCharset = nl_langinfo(CODESET);
  const std::optional<std::string> noColour = Variable("NO_COLOR");
  facts.NoColour = noColour && !noColour->empty();
  facts.EraseChar = EraseCharacter();
  const TerminalDescription description = DescriptionOf(facts.Term ? facts.Term->c_str() : nullptr);
  facts.Described = description.Described;
  facts.CursorAddressing = description.CursorAddressing;
  return facts;
}
