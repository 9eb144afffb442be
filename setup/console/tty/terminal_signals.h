#pragma once
// Signals while the program runs in a terminal. The handlers only set the
// console's flags and wake the key wait through a pipe; nothing is drawn
// in a handler. Installed before the terminal library starts, so that it
// keeps its own hands off them.
#include "term/job_control.h"

// Ctrl-C (SIGINT) is Ctrl-Break; SIGTERM, SIGHUP and every other signal
// whose default would end the program ask for an orderly end; SIGWINCH asks
// for a redraw; SIGTSTP for the terminal to be given back before stopping,
// SIGCONT for it to be taken again. SIGXFSZ is ignored: a write past the
// file-size limit fails as a full disk does.
void InstallSignalHandlers();
// For a command, which has no terminal to give back: every signal whose
// default would end the program (Ctrl-C too) asks for the orderly end
// with 128 + its number, which removes the copies and locks in the making;
// the job-control signals and a signal ignored from the start keep what
// they had, and SIGXFSZ is ignored as by the screen.
void InstallCommandSignalHandlers();
void RemoveSignalHandlers();

// The handlers wake the wait through term/signal_pipe.h's pipe.
struct SignalWakeUps {
  bool Resized = false;  // the terminal's size may have changed
  // SIGTSTP where a shell can continue the program: give the terminal back,
  // then stop. Elsewhere (a door's terminal, a tmux pane, ssh host program)
  // a stop would hang the session for good: the stop key then does nothing,
  // as the kernel itself drops it for such a program.
  bool StopAsked = false;
  bool Continued = false;  // SIGCONT: the shell has had the terminal
};
// Empties the wake pipe; what has arrived since the last time.
SignalWakeUps TakeSignalWakeUps();

// Stops the process as the stop signal's default does (SIGTSTP for the
// stop key, SIGTTOU for a background job that wants its terminal), even
// where it is caught or ignored; returns once continued.
void StopHere(int signalNumber);

// StopCanBeContinued, the condition for a stop, is term/job_control.h's;
// the bytes and modes a fault puts back, term/crash_restore.h's.
