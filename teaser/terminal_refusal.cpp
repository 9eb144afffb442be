#include "terminal_refusal.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

#include "terminal_caps.h"

std::string TerminalRefusalHere() {
  const char* term = std::getenv("TERM");
  bool described = false, cursorAddressing = false;
  int error = 0;
  if (term && *term && setupterm(term, -1, &error) == OK) {
    described = true;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    cursorAddressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(set_curterm(nullptr));
  }
  return TerminalRefusal(term, described, cursorAddressing);
}
