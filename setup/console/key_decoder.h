#pragma once
// The keys of a BBS or VT/xterm terminal, from the bytes it sends, as the PC
// keyboard gives them. No I/O: bytes and the end of the escape delay in,
// keys out.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/charset.h"
#include "console/display.h"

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
};

// Appends the keys that the bytes complete. An unknown sequence is dropped
// whole; a sequence begun stays pending until its last byte.
void DecodeKeys(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPress>& keys);

// A lone Escape waits: the escape delay decides whether it is a key.
bool AwaitsEscapeDelay(const KeyDecoder& decoder);
// The delay passed with no byte after the Escape: it is the Escape key.
void EndEscapeDelay(KeyDecoder& decoder, std::vector<KeyPress>& keys);

// The escape delay in milliseconds: ESCDELAY's value (nullptr when unset)
// where it is a number, else 25.
int EscapeDelayMs(const char* escdelay);
