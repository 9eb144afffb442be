#pragma once

// The closing screen of the Q command: an advertisement panel, then a wait
// for Enter.
void ExitScreen();
