#pragma once
// Whether the terminal that TERM names can show the picture at all.
#include <string>

// One line why not, from TERM and its terminal description; empty where it can.
std::string TerminalRefusalHere();
