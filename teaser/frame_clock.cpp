#include "frame_clock.h"

using std::chrono::steady_clock;

uint64_t FramesDue(const FrameClock& clock, steady_clock::time_point now) {
  if (now < clock.Start) return 0;
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - clock.Start).count();
  return static_cast<uint64_t>(elapsed) * FramesPerSecond / 1'000'000'000 + 1;
}

steady_clock::time_point NextFrameTime(const FrameClock& clock) {
  // Rounded up: a wake-up at a time rounded down would find no frame due yet.
  auto at = std::chrono::nanoseconds((clock.FramesDrawn * 1'000'000'000 + FramesPerSecond - 1) / FramesPerSecond);
  return clock.Start + std::chrono::duration_cast<steady_clock::duration>(at);
}

bool CatchUpFrames(TeaserState& teaser, FrameClock& clock, steady_clock::time_point now) {
  uint64_t due = FramesDue(clock, now);
  bool drew = clock.FramesDrawn < due;
  for (; clock.FramesDrawn < due; ++clock.FramesDrawn) DrawFrame(teaser);
  return drew;
}
