#pragma once
// The terminal's strings from its terminal description (libtinfo), as the
// screen's output uses them.
#include "console/output/terminal_screen.h"
#include "console/output/terminal_strings.h"
#include "console/output_choice.h"

// Reads the description of term for the terminal at ttyFd, which stays set
// up for the strings' padding; false where there is none.
bool TerminfoStrings(const char* term, int ttyFd, const OutputChoice& choice, TerminalStrings& strings);

// The output's look for the choice, with the description's strings (kept in
// described) where the choice is the terminfo output; false where term names
// no description that will do.
bool ChosenLook(const OutputChoice& choice, const char* term, int ttyFd, TerminalStrings& described, AnsiLook& look);
