#include "frame_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono;

steady_clock::time_point FakeNow;
steady_clock::time_point ReadFakeClock() { return FakeNow; }

// Lets the fake time jump to each wait's end, and can answer one wait with
// something other than the time.
struct FakePresenter : Presenter {
  struct Shown {
    uint8_t LargePhase;
    bool Whole;
  };
  std::vector<Shown> Presents;
  int Waits = 0, WaitsAllowed = 0;
  int SpecialWait = -1;
  WaitEnd Special = WaitEnd::FrameDue;

  void Present(const TeaserState& teaser, bool whole) override { Presents.push_back({teaser.LargePhase, whole}); }
  WaitEnd WaitUntil(steady_clock::time_point until) override {
    if (++Waits > WaitsAllowed) return WaitEnd::End;
    if (Waits == SpecialWait) return Special;
    FakeNow = std::max(FakeNow, until);
    return WaitEnd::FrameDue;
  }
};

std::unique_ptr<TeaserState> Started() {
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, FontTable{});
  return teaser;
}

TEST(FrameLoop, OnePresentPerNewFrameSeventyASecond) {
  auto teaser = Started();
  FakeNow = steady_clock::time_point(5s);
  FakePresenter presenter;
  presenter.WaitsAllowed = 70;
  RunFrameLoop(*teaser, presenter, ReadFakeClock);
  // Every wait ended on a new frame: a wait that woke a moment early would
  // find none due and show nothing, and the presents would fall behind.
  ASSERT_EQ(presenter.Presents.size(), 71u);
  EXPECT_EQ(FakeNow - steady_clock::time_point(5s), 1s);
  EXPECT_TRUE(presenter.Presents[0].Whole);
  for (size_t i = 1; i < presenter.Presents.size(); ++i) {
    EXPECT_FALSE(presenter.Presents[i].Whole);
    // The large wave moves by 2 each frame: exactly one frame per present.
    EXPECT_EQ(presenter.Presents[i].LargePhase, presenter.Presents[i - 1].LargePhase % 250 + 2) << i;
  }
}

TEST(FrameLoop, LostPictureIsDrawnWholeAndASkippedFrameShownAgain) {
  struct Case {
    WaitEnd Answer;
    bool Whole;
  };
  for (Case c : {Case{WaitEnd::PictureLost, true}, Case{WaitEnd::ShowAgain, false}}) {
    auto teaser = Started();
    FakeNow = steady_clock::time_point(1s);
    FakePresenter presenter;
    presenter.WaitsAllowed = 3;
    presenter.SpecialWait = 2;
    presenter.Special = c.Answer;
    RunFrameLoop(*teaser, presenter, ReadFakeClock);
    // Frame 1, frame 2, then the same frame 2 again without a frame passing.
    ASSERT_EQ(presenter.Presents.size(), 4u);
    EXPECT_EQ(presenter.Presents[2].LargePhase, presenter.Presents[1].LargePhase);
    EXPECT_EQ(presenter.Presents[2].Whole, c.Whole);
    EXPECT_EQ(presenter.Presents[3].LargePhase, presenter.Presents[2].LargePhase + 2);
  }
}

TEST(FrameLoop, SlowOutputSkipsFramesInsteadOfSlowingTheScroll) {
  struct SlowPresenter : FakePresenter {
    void Present(const TeaserState& teaser, bool whole) override {
      FakePresenter::Present(teaser, whole);
      FakeNow += 50ms;  // three and a half frames' time
    }
  };
  auto teaser = Started();
  FakeNow = steady_clock::time_point(1s);
  SlowPresenter presenter;
  presenter.WaitsAllowed = 20;
  RunFrameLoop(*teaser, presenter, ReadFakeClock);
  ASSERT_EQ(presenter.Presents.size(), 21u);
  // 50 ms is three or four frames: each present shows the newest of them.
  for (size_t i = 1; i < presenter.Presents.size(); ++i) {
    int step = (presenter.Presents[i].LargePhase - presenter.Presents[i - 1].LargePhase + 250) % 250;
    EXPECT_TRUE(step == 6 || step == 8) << "present " << i << " moved by " << step;
  }
}

}  // namespace
