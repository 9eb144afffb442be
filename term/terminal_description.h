#pragma once
// The terminal description that TERM names, read once for all it tells.
struct TerminalDescription {
  bool Described = false;         // TERM names a description
  bool CursorAddressing = false;  // it can place the cursor
  int Colours = 0;                // its colour count, or 0
};

// The description of term (none or empty: none at all).
TerminalDescription DescriptionOf(const char* term);
