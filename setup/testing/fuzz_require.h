#pragma once
// A fuzz target's property check: a violation aborts, which libFuzzer
// reports with the input that caused it.
#include <cstdio>
#include <cstdlib>

inline void Require(bool condition, const char* what) {
  if (condition) return;
  static_cast<void>(std::fprintf(stderr, "violated: %s\n", what));
  std::abort();
}
