#include "frame_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono;

TEST(FrameClock, SeventyFramesEachSecondFromTheStart) {
  FrameClock clock;
  struct Case {
    nanoseconds After;
    uint64_t Due;
  };
  const Case cases[] = {
      {0ns, 1}, {14'285'714ns, 1}, {14'285'715ns, 2}, {999'999'999ns, 70}, {1s, 71}, {60s, 4201},
  };
  for (const Case& c : cases) EXPECT_EQ(FramesDue(clock, clock.Start + c.After), c.Due) << c.After.count();
}

TEST(FrameClock, CatchingUpDrawsEveryFrameDueAndWaitsForTheNext) {
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, FontTable{});
  FrameClock clock;
  EXPECT_TRUE(CatchUpFrames(*teaser, clock, clock.Start + 500ms));
  EXPECT_EQ(clock.FramesDrawn, 36u);
  EXPECT_EQ(teaser->LargePhase, 72);  // 36 frames of 2
  EXPECT_FALSE(CatchUpFrames(*teaser, clock, clock.Start + 500ms));
  // Frame 36 is due 514'285'714.3 ns after the start: the wait ends at the
  // first nanosecond when it is, not one before.
  auto next = NextFrameTime(clock);
  EXPECT_EQ(next - clock.Start, duration_cast<steady_clock::duration>(nanoseconds(514'285'715)));
  EXPECT_EQ(FramesDue(clock, next), 37u);
  EXPECT_EQ(FramesDue(clock, next - 1ns), 36u);
}

}  // namespace
