#include "console/terminal/terminal_facts.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "console/terminal/terminal_glyph.h"
// After curses.h, whose names it needs.
#include <term.h>

namespace {
std::optional<std::string> Variable(const char* name) {
  const char* value = getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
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
  int error = 0;
  if (facts.Term && !facts.Term->empty() && setupterm(facts.Term->c_str(), -1, &error) == OK) {
    facts.Described = true;
    facts.CursorAddressing = !Capability("cup").empty();
    del_curterm(set_curterm(nullptr));
  }
  return facts;
}
