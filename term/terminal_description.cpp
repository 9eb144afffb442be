/*
 * Asks terminfo about a terminal and frees the entry again, leaving no current terminal behind.
 */
#include "term/terminal_description.h"

#include <curses.h>
#include <term.h>

TerminalDescription DescriptionOf(const char* term) {
  TerminalDescription description;
  int error = 0;
  if (!term || !*term || setupterm(term, -1, &error) != OK) return description;
  description.Described = true;
  const char* cup = tigetstr("cup");
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
  description.CursorAddressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
  const int colours = tigetnum("colors");
  description.Colours = colours > 0 ? colours : 0;
  del_curterm(set_curterm(nullptr));
  return description;
}
