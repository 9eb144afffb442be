#pragma once
// What igmsetup check finds, one line each.
#include <string>

#include "console/output_choice.h"

enum class FindingLevel { Ok, Warning, Error };

struct Finding {
  FindingLevel Level;
  std::string Text;
};

// The terminal that the screen would use: TERM, whether standard input and
// output are terminals, and the size.
Finding TerminalFinding(const OutputChoice* screen);
