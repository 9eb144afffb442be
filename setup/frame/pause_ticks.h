#pragma once
#include <cstdint>

// Returns once the 18.2 Hz timer has advanced by ticks, without spinning.
void PauseTicks(int32_t ticks);
