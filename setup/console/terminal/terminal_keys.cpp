// The terminal's keys, as the PC keyboard would give them.
#include <poll.h>

#include "console/key_decoder.h"
#include "console/key_table.h"
#include "console/pc_keys.h"
#include "console/terminal/terminal_display.h"

namespace {
// Key codes of our own, one for each entry of the sequence table.
constexpr int OwnKeyCodes = KEY_MAX + 1;
constexpr wint_t Esc = 0x1B, Del = 0x7F;

constexpr int LongestSequence = 16;

void PutBack(int kind, wint_t code) {
  if (kind == OK)
    unget_wch(static_cast<wchar_t>(code));
  else if (kind == KEY_CODE_YES)
    ungetch(static_cast<int>(code));
}

// The rest of an escape sequence that the terminal description lacks (the
// library gives its bytes one by one), up to its final byte: dropped whole,
// as the direct output drops it. A byte that no sequence holds is kept.
void DropSequence(wint_t introducer) {
  wint_t code = 0;
  int kind = wget_wch(stdscr, &code);
  // The Linux console's function keys: ESC [ [ and one letter.
  if (introducer == '[' && kind == OK && code == '[') kind = wget_wch(stdscr, &code);
  for (int taken = 0; kind == OK && taken < LongestSequence; ++taken) {
    if (code >= 0x40 && code <= 0x7E) return;
    if (introducer == 'O' || code < 0x20 || code > 0x3F) break;
    kind = wget_wch(stdscr, &code);
  }
  PutBack(kind, code);
}

// Escape and at once a printable character, which the library gives as two
// keys: that key with Alt, or nothing where the PC has none; with more at
// once after "[" or "O", a sequence the library does not know, and nothing.
// Escape and anything else is the Escape key, the other kept for the next read.
std::optional<KeyPress> AfterEscape() {
  wint_t code = 0;
  const int kind = wget_wch(stdscr, &code);
  if (kind == OK && (code == '[' || code == 'O')) {
    wint_t next = 0;
    const int nextKind = wget_wch(stdscr, &next);
    if (nextKind == ERR) return AltKeyFor(code);
    PutBack(nextKind, next);
    DropSequence(code);
    return std::nullopt;
  }
  if (kind == OK && code >= 0x20 && code != Del) return code < 0x80 ? AltKeyFor(code) : std::nullopt;
  PutBack(kind, code);
  return KeyPress{PcKey::Escape, 0};
}
}  // namespace

void TerminalDisplay::DefineMissingKeys() {
  const std::span<const KeySequence> sequences = KeySequences();
  for (size_t i = 0; i < sequences.size(); ++i) {
    const std::string bytes(sequences[i].Bytes);
    // Only escape sequences; one the description has, or that begins another, stays its.
    if (bytes.size() >= 2 && bytes[0] == '\x1b' && key_defined(bytes.c_str()) == 0)
      define_key(bytes.c_str(), OwnKeyCodes + static_cast<int>(i));
  }
}

std::optional<KeyPress> TerminalDisplay::ReadKey() {
  // Keys the PC keyboard does not have are dropped here, one after another.
  for (;;) {
    wint_t code = 0;
    const int kind = wget_wch(stdscr, &code);
    if (kind == ERR) return std::nullopt;
    if (kind == OK && code == Esc) {
      if (const std::optional<KeyPress> key = AfterEscape()) return key;
      continue;
    }
    const size_t own = static_cast<size_t>(code) - OwnKeyCodes;
    if (kind == KEY_CODE_YES && static_cast<int>(code) >= OwnKeyCodes && own < KeySequences().size())
      return KeySequences()[own].Key;
    const std::optional<KeyPress> key =
        kind == KEY_CODE_YES ? KeyFromName(keyname(static_cast<int>(code))) : KeyFromCharacter(code);
    if (key) return key;
  }
}

bool TerminalDisplay::KeyWaiting() {
  if (!Fits()) return false;
  if (!Lookahead) Lookahead = ReadKey();
  return Lookahead.has_value();
}

KeyPress TerminalDisplay::TakeKey() {
  for (;;) {
    // A break or an end signal wakes the wait with the Ctrl-Break entry.
    if (Console.BreakSeen || Console.EndSignal) return KeyPress{};
    WaitUntilFits();
    if (!Fits()) continue;
    if (Lookahead) {
      const KeyPress key = *Lookahead;
      Lookahead.reset();
      return key;
    }
    if (const std::optional<KeyPress> key = ReadKey()) return *key;
    WaitForWakeUp(true, nullptr);
  }
}
