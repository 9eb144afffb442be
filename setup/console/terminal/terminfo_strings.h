#pragma once
// The terminal's strings from its terminal description (libtinfo), as the
// screen's output uses them.
#include "console/bbs/terminal_strings.h"
#include "console/output_choice.h"

// Reads the description TERM names for the terminal at ttyFd, which stays
// set up for the strings' padding; false where there is none.
bool TerminfoStrings(int ttyFd, const OutputChoice& choice, TerminalStrings& strings);
