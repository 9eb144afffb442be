#pragma once
// The one frame loop of both outputs: the clock decides which frames are due,
// the presenter shows only a new frame or a lost picture, and waits.
#include <chrono>

#include "presenter.h"

using ClockReading = std::chrono::steady_clock::time_point (*)();

void RunFrameLoop(TeaserState& teaser, Presenter& presenter, ClockReading now = std::chrono::steady_clock::now);
