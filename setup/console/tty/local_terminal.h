#pragma once
// Whether the terminal is known to sit at this machine, where a key's bytes
// arrive together: only then may the escape delay be short.
#include <string_view>

struct TerminalPlace {
  std::string_view Display;         // DISPLAY; empty when unset
  std::string_view WaylandDisplay;  // WAYLAND_DISPLAY; empty when unset
  bool OverSsh = false;             // SSH_CONNECTION, SSH_CLIENT or SSH_TTY set
  std::string_view TtyName;         // the terminal's device, as ttyname gives it
};

// A terminal window on a display of this machine (DISPLAY ":0", "unix:0",
// a Wayland display) outside SSH, or the Linux console (/dev/tty1 ...).
// Telnet, a board's door, a serial line and anything unknown are not.
bool KnownLocal(const TerminalPlace& place);

// KnownLocal for the terminal open at ttyFd, from the environment.
bool TerminalKnownLocal(int ttyFd);
