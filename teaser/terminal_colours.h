#pragma once
// The colour count of the terminal description that TERM names, or 0.
int TerminfoColours();
