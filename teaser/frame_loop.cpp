#include "frame_loop.h"

#include "frame_clock.h"

void RunFrameLoop(TeaserState& teaser, Presenter& presenter, ClockReading now) {
  FrameClock clock{now()};
  bool show = true, whole = true;
  for (;;) {
    show = CatchUpFrames(teaser, clock, now()) || show;
    if (show) presenter.Present(teaser, whole);
    show = whole = false;
    switch (presenter.WaitUntil(NextFrameTime(clock))) {
      case WaitEnd::End:
        return;
      case WaitEnd::PictureLost:
        show = whole = true;
        break;
      case WaitEnd::ShowAgain:
        show = true;
        break;
      case WaitEnd::FrameDue:
        break;
    }
  }
}
