#pragma once
// A terminal library's update, mended on its way to the terminal: each run
// of SGR sequences (ESC [ ... m) goes out as one, and the reset to plain
// attributes that closes every update is held back while the terminal
// shows colours alone, until bytes come that it matters to. The next
// update sets both colours before it writes a cell, so colours alone need
// no reset; attributes (bold, blink, a character set) always get it.
#include <string>
#include <string_view>

struct HeldReset {
  std::string Bytes;  // the reset held back; empty when the terminal is plain
};

// The bytes to send for one update, which the library wrote believing the
// terminal plain at its start and leaving it plain at its end.
std::string MendAttributes(std::string_view update, HeldReset& held);
