#pragma once
// The keys of a BBS or VT/xterm terminal, from the bytes it sends, as the PC
// keyboard gives them. No I/O: bytes and the end of the escape delay in,
// keys out.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/display.h"
#include "term/charset.h"

struct KeySequence {
  std::string_view Bytes;
  KeyPress Key;
};

// What the keys send, for every kind of terminal at once: the kinds do not
// contradict each other here.
std::span<const KeySequence> KeySequences();

struct KeyDecoder {
  Charset Typed = Charset::Cp437;  // how typed characters arrive
  std::string Pending;             // an escape sequence or a UTF-8 character begun
  bool Skipping = false;           // the rest of an overlong sequence is dropped
  bool DelIsBackspace = false;     // DEL is Backspace, as terminal emulators send it, not Delete
  bool AltHeld = false;            // the character begun came right after an Escape
  // The terminal description's own sequences, which win over the table's.
  std::vector<std::pair<std::string, KeyPress>> Described;
};

// Appends the keys that the bytes complete. An unknown sequence is dropped
// whole; a sequence begun stays pending until its last byte.
void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPress>& keys);

// An escape sequence is begun: the escape delay after its last byte decides
// what it is.
bool AwaitsEscapeDelay(const KeyDecoder& decoder);
// The delay passed with no byte after the sequence's last: a lone Escape is
// the Escape key, Escape and "[" or "O" that key with Alt; anything longer
// is a sequence cut short, and dropped.
void EndEscapeDelay(KeyDecoder& decoder, std::vector<KeyPress>& keys);

// The escape delay in milliseconds: ESCDELAY's value (nullptr when unset)
// where it is a whole number from 0 to 10000, else 25, or 150 where the
// terminal may be over a network, whose packets may split a key's sequence.
int EscapeDelayMs(const char* escdelay, bool overNetwork);
