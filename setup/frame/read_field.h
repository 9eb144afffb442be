#pragma once
#include <string>

// The one line editor for typed values: shows the field at the cursor and
// edits it in place, appending and removing at its end only, until Enter,
// Escape or Ctrl-C; the field keeps whatever it holds then.
void ReadField(std::string& field, int limit);
