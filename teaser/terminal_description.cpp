#include "terminal_description.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

TerminalDescription DescriptionHere() {
  TerminalDescription description;
  const char* term = std::getenv("TERM");
  int error = 0;
  if (!term || !*term || setupterm(term, -1, &error) != OK) return description;
  description.Described = true;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  description.CursorAddressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  const int colours = tigetnum(const_cast<char*>("colors"));
  description.Colours = colours > 0 ? colours : 0;
  del_curterm(set_curterm(nullptr));
  return description;
}
