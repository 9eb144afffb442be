/*
 * Hands signals from a handler to the program through a process-wide pipe that does not block,
 * neither for the handler's write nor for the read that empties it. The pipe has to be opened
 * before signals are caught, or their numbers go nowhere.
 */
#include "term/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int Pipe[2] = {-1, -1};
// The note of each signal, read by the handler.
SignalNote Notes[NSIG] = {};

void IntoPipe(int signalNumber) {
  // The handler may interrupt code about to look at errno.
  const int savedErrno = errno;
  if (signalNumber > 0 && signalNumber < NSIG && Notes[signalNumber]) Notes[signalNumber](signalNumber);
  const auto number = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = write(Pipe[1], &number, 1);
  errno = savedErrno;
}

}  // namespace

bool OpenSignalPipe() { return Pipe[0] >= 0 || pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) == 0; }

int SignalPipeFd() { return Pipe[0]; }

void CatchIntoPipe(int signalNumber, SignalNote note, int flags, struct sigaction* previous) {
  // Set before the handler, which may run as soon as sigaction returns.
  Notes[signalNumber] = note;
  struct sigaction action = {};
  action.sa_handler = IntoPipe;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, previous);
}

std::vector<int> TakeSignalsFromPipe() {
  std::vector<int> signals;
  unsigned char numbers[64];
  for (ssize_t got; Pipe[0] >= 0 && (got = read(Pipe[0], numbers, sizeof numbers)) > 0;)
    signals.insert(signals.end(), numbers, numbers + got);
  return signals;
}
