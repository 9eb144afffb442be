#pragma once
// Job control as a shell's jobs know it.

// The process group has a parent in another group of the same session,
// which job control can continue it from: it is not orphaned, the kernel's
// condition for stopping it on the stop key. Elsewhere (a door's terminal,
// a tmux pane, ssh host program) a stop would hang the session for good.
bool StopCanBeContinued();

// Stops the process as the stop signal's default does (SIGTSTP for the
// stop key, SIGTTOU for a background job that wants its terminal), even
// where it is caught or ignored; returns once continued, the handler back.
void StopBy(int signalNumber);
