// The terminal's keys, as the PC keyboard would give them.
#include <poll.h>

#include "console/key_table.h"
#include "console/terminal/terminal_display.h"

std::optional<KeyPress> TerminalDisplay::ReadKey() {
  // Keys the PC keyboard does not have are dropped here, one after another.
  for (;;) {
    wint_t code = 0;
    const int kind = wget_wch(stdscr, &code);
    if (kind == ERR) return std::nullopt;
    const std::optional<KeyPress> key =
        kind == KEY_CODE_YES ? KeyFromName(keyname(static_cast<int>(code))) : KeyFromCharacter(code);
    if (key) return key;
  }
}

bool TerminalDisplay::KeyWaiting() {
  if (!Lookahead) Lookahead = ReadKey();
  return Lookahead.has_value();
}

KeyPress TerminalDisplay::TakeKey() {
  for (;;) {
    // A break or an end signal wakes the wait with the Ctrl-Break entry.
    if (Console.BreakSeen || Console.EndSignal) return KeyPress{};
    if (Lookahead) {
      const KeyPress key = *Lookahead;
      Lookahead.reset();
      return key;
    }
    // While the terminal is too small the program stands still: keys wait.
    if (Fits())
      if (const std::optional<KeyPress> key = ReadKey()) return *key;
    WaitForWakeUp(Fits(), nullptr);
  }
}
