#pragma once
// Job control as a shell's jobs know it.
#include <signal.h>

// The process group has a parent in another group of the same session,
// which job control can continue it from: it is not orphaned, the kernel's
// condition for stopping it on the stop key. Elsewhere (a door's terminal,
// a tmux pane, ssh host program) a stop would hang the session for good.
bool StopCanBeContinued();

// Stops the process as the stop signal's default does (SIGTSTP for the
// stop key, SIGTTOU for a background job that wants its terminal), even
// where it is caught or ignored; returns once continued, the handler back.
void StopBy(int signalNumber);

enum class Foreground {
  Reached,   // the program's group is the terminal's foreground, or it is no terminal
  EndAsked,  // an end came while it waited
  NoShell,   // in the background, where no shell can bring it to the foreground
};
// A background job stays stopped, as a shell's jobs do, until it is brought
// to the foreground of ttyFd: nothing is drawn on the terminal or set there
// before, where SIGTTOU would stop it or, caught, have the change refused.
// endAsked() tells whether an end signal came meanwhile (timeout's); stop
// stops the process by the signal given.
Foreground WaitForForeground(int ttyFd, bool (*endAsked)(), void (*stop)(int) = StopBy);

// A change to the terminal, also from the background, where SIGTTOU would
// otherwise stop it or have it tried again for ever. Safe in a handler.
template <typename Change>
void WithoutTtou(Change change) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  change();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}
