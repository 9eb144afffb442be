#pragma once
// What shows the frames: the window or the terminal. The frame loop asks it
// to show a frame and then to wait for the next one.
#include <chrono>

#include "teaser_frame.h"

enum class WaitEnd {
  FrameDue,     // the time has come
  ShowAgain,    // the output caught up after a frame was skipped: show the newest
  PictureLost,  // resized, uncovered or taken back: draw everything anew
  End,          // a key, a close or a signal
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // `whole`: nothing of the last picture can be assumed to be there.
  virtual void Present(const TeaserState& teaser, bool whole) = 0;
  // Waits until `until`, returning early when something happens.
  virtual WaitEnd WaitUntil(std::chrono::steady_clock::time_point until) = 0;
};
