#pragma once
// What the console needs of whatever shows its screen and supplies its keys.
// The console core keeps the screen itself; a binding only shows it.
#include <cstdint>

struct ConsoleState;

struct KeyPress {
  uint8_t Char = 0;  // character code; 0 for an extended key
  uint8_t Scan = 0;  // PC scan code; both 0 is the Ctrl-Break entry
};

class Display {
 public:
  virtual ~Display() = default;
  // Brings what the user sees up to date with the console's screen; called
  // whenever the program is about to wait and at the end of the program.
  virtual void Show(const ConsoleState& console) = 0;
  // Never blocks, never removes a key.
  virtual bool KeyWaiting() = 0;
  // Blocks without using the processor until a key is there.
  virtual KeyPress TakeKey() = 0;
  virtual void Beep() = 0;
  // The terminal shows one row fewer than the screen has (short_screen.h).
  virtual bool OneRowShort() const { return false; }
  // A monotonic clock and a sleep on it, in nanoseconds.
  virtual uint64_t NowNs() = 0;
  virtual void SleepNs(uint64_t ns) = 0;
  // The console's exit step: the last screen is shown and left for the
  // user to read, and the display is given back as it was found.
  virtual void Finish(const ConsoleState& console) = 0;
};
