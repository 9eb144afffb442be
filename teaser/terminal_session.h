#pragma once
// The terminal taken for the picture and given back on every end: keys one
// by one, unechoed and unread; the alternate screen; the cursor hidden.
// Signals only write their number into a pipe that the wait watches.

#include "term/job_control.h"

// Redraw: resized, or continued after someone else stopped the teaser.
enum class SessionEvent { None, End, Stopped, Redraw };

// Standard input and output are a terminal to play in.
bool TerminalThere();
// Catches the signals and takes the terminal; false when standard input or
// output is not a terminal.
bool TakeTerminal();
// Puts back the modes, screen and cursor. What the kernel still holds of the
// frames, which a slow link has not taken yet, is stale and discarded
// first, so that the screen is given back at once.
void GiveTerminalBack();

// Readable when a signal has come: term/signal_pipe.h's SignalPipeFd.
// What the signals since the last call ask for, the most pressing of them.
SessionEvent TakeSignals();
// Gives the terminal back, stops as the stop key asks, and takes it again
// once continued. Only where a shell can continue the teaser: elsewhere (a
// door's terminal, a tmux pane, ssh host teaser) a stop would hang the
// session for good, and the kernel itself drops the stop key there.
void StopUntilContinued();
// StopCanBeContinued is term/job_control.h's.
// The teaser is in the background of its controlling terminal, where no
// shell can bring it to the foreground (orphaned).
bool OrphanedInTheBackground();
// The one line that says so, as igmsetup says it.
extern const char* const OrphanedMessage;
// After the terminal was given back: ends the process by the signal that
// ended the teaser, as its default would have, if one did.
void EndAsTheSignalAsked();

// The terminal for frames, opened anew so that not waiting for it (which
// would also change the shell's standard output) stays ours.
int FrameFd();
