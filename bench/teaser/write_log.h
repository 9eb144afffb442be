#pragma once
// One write of the teaser to its terminal, as write_log.cpp logs it.
#include <cstdint>

struct WriteRecord {
  int64_t Ns;      // CLOCK_MONOTONIC, when the write returned
  int64_t Asked;   // bytes
  int64_t Result;  // bytes taken, or -1
};
