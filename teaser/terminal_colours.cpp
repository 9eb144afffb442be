#include "terminal_colours.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

int TerminfoColours() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return 0;
  int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}
