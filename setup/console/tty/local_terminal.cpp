/*
 * Decides from the terminal's device name and the environment whether the terminal sits at this
 * machine. TerminalKnownLocal gathers the facts; KnownLocal judges them without reading the
 * environment, so a test can pass its own.
 */
#include "console/tty/local_terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool AllDigits(std::string_view text) {
  // Without the empty check "/dev/tty" would pass, as nothing is left after the prefix.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// ":0", ":1.0", "unix:0", or a socket's path; "localhost:10.0" is SSH's
// forwarding and "host:0" another machine.
bool LocalDisplay(std::string_view display) {
  return !display.empty() && (display[0] == ':' || display[0] == '/' || display.rfind("unix:", 0) == 0);
}

// A virtual console: /dev/tty1 ... /dev/tty63, or /dev/vc/1.
bool LinuxConsole(std::string_view tty) {
  for (std::string_view prefix : {"/dev/tty", "/dev/vc/"})
    if (tty.rfind(prefix, 0) == 0 && AllDigits(tty.substr(prefix.size()))) return true;
  return false;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool KnownLocal(const TerminalPlace& place) {
  // Asked before SSH, so /dev/tty12 is local even with the SSH variables set.
  if (LinuxConsole(place.TtyName)) return true;
  if (place.OverSsh) return false;
  return LocalDisplay(place.Display) || !place.WaylandDisplay.empty();
}

bool TerminalKnownLocal(int ttyFd) {
  const char* tty = ttyname(ttyFd);
  const bool overSsh =
      !Variable("SSH_CONNECTION").empty() || !Variable("SSH_CLIENT").empty() || !Variable("SSH_TTY").empty();
  return KnownLocal({Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), overSsh, tty ? tty : ""});
}
