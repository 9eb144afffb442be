// Prints the ending signals' numbers, one a line, for the test that sends
// each of them to both programs.
#include <cstdio>

#include "term/end_signals.h"

int main() {
  ForEachEndingSignal([](int signalNumber) { std::printf("%d\n", signalNumber); });
  return std::fflush(stdout) == 0 ? 0 : 1;
}
