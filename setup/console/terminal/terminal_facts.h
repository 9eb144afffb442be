#pragma once
// What the environment and the system's terminal descriptions say of the
// terminal, for choosing the output.
#include "console/output_choice.h"

// From TERM, its terminal description, MM_CHARSET, the locale and NO_COLOR;
// sets the locale's character type from the environment.
TerminalFacts TerminalFactsHere();
