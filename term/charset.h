#pragma once
// The character set a terminal shows and types.
enum class Charset {
  Cp437,  // the PC's own bytes, for a terminal with a PC font
  Utf8,
  Ascii,  // look-alikes only
};
