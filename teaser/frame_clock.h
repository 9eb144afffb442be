#pragma once
// Paces the frame core at the VGA's 70 frames per second on a steady clock:
// whatever shows the frames, the core runs every frame that is due, so a slow
// output skips frames instead of slowing the scroll.
#include <chrono>
#include <cstdint>

#include "teaser_frame.h"

constexpr int FramesPerSecond = 70;

struct FrameClock {
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  uint64_t FramesDrawn = 0;
};

// Frames due by this time; the first is due at the start.
uint64_t FramesDue(const FrameClock& clock, std::chrono::steady_clock::time_point now);
std::chrono::steady_clock::time_point NextFrameTime(const FrameClock& clock);
// Draws every frame that is due; true when at least one was.
bool CatchUpFrames(TeaserState& teaser, FrameClock& clock, std::chrono::steady_clock::time_point now);
