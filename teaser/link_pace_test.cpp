#include "link_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono;

// The teaser's frames through a pseudo-terminal's queue of Capacity bytes
// that the link empties at a rate that may change, on a clock of
// millisecond steps: frames of FrameBytes are due 70 times a second and
// start as the pace allows, written as the terminal output writes them.
struct Link {
  double Capacity = 16384, FrameBytes = 1200;
  std::function<double(double seconds)> RateAt;

  struct Span {
    Span(double from, double to) : From(from), To(to) {}
    double From, To;  // seconds
    double FramesShown = 0, MostBehind = 0;
    std::vector<double> Behind;  // at each step
    double MedianBehind() {
      std::sort(Behind.begin(), Behind.end());
      return Behind.empty() ? 0 : Behind[Behind.size() / 2];
    }
  };

  // Frames shown a second and the most frames behind, in each span.
  std::vector<Span> Run(std::vector<Span> spans) {
    LinkPace pace;
    const auto start = PaceClock::now();
    double queued = 0, written = 0, taken = 0, unsent = 0, nextDue = 0;
    std::vector<double> frameEnds;  // in the output, of the frames started
    size_t shown = 0;
    const double end = spans.back().To;
    for (int step = 0; step * 1e-3 < end; ++step) {
      const double t = step * 1e-3;
      const auto now = start + duration_cast<PaceClock::duration>(duration<double>(t));
      if (unsent == 0 && t >= nextDue && NextFrameStart(pace, FrameBytes, now) <= now) {
        unsent = FrameBytes;
        frameEnds.push_back(written + FrameBytes);
        while (nextDue <= t) nextDue += 1.0 / 70;
      }
      if (unsent > 0) {
        const double took = std::min(unsent, std::floor(Capacity - queued));
        if (took > 0) NoteTaken(pace, static_cast<size_t>(took), now);
        if (took < unsent) NoteFull(pace, now);
        unsent -= took;
        queued += took;
        written += took;
      }
      const double drained = std::min(queued, RateAt(t) * 1e-3);
      queued -= drained;
      taken += drained;
      size_t before = shown;
      while (shown < frameEnds.size() && frameEnds[shown] <= taken + 1e-6) ++shown;
      for (Span& span : spans) {
        if (t < span.From || t >= span.To) continue;
        span.FramesShown += static_cast<double>(shown - before);
        span.Behind.push_back(static_cast<double>(frameEnds.size() - shown));
        span.MostBehind = std::max(span.MostBehind, span.Behind.back());
      }
    }
    for (Span& span : spans) span.FramesShown /= span.To - span.From;
    return spans;
  }
};

// However slow the link, once it is measured the picture is at most two
// frames behind, and the link is kept busy.
TEST(LinkPace, AtMostTwoFramesBehindAtEveryRate) {
  for (const double rate : {960.0, 3360.0, 11520.0}) {
    SCOPED_TRACE(rate);
    Link link;
    link.RateAt = [rate](double) { return rate; };
    const Link::Span after = link.Run({{60, 90}})[0];
    EXPECT_LE(after.MostBehind, 2);
    EXPECT_GE(after.FramesShown, 0.75 * rate / link.FrameBytes);
  }
}

// A link faster than the frames never finds its queue full: every frame
// goes out as it comes.
TEST(LinkPace, AFastLinkIsNeverPaced) {
  Link link;
  link.RateAt = [](double) { return 1e7; };
  const Link::Span all = link.Run({{0, 10}})[0];
  EXPECT_NEAR(all.FramesShown, 70, 1);
  EXPECT_LE(all.MostBehind, 1);
}

// A link that stalls for two seconds fills its queue; the wait is not
// taken for its rate, and the frames come back at the rate it had.
TEST(LinkPace, AStallIsNotTakenForASlowLink) {
  Link link;
  link.RateAt = [](double t) { return t >= 5 && t < 7 ? 0.0 : 200'000.0; };
  const auto spans = link.Run({{0, 5}, {20, 30}});
  EXPECT_NEAR(spans[0].FramesShown, 70, 1);
  EXPECT_GE(spans[1].FramesShown, 65);
  EXPECT_LE(spans[1].MostBehind, 2);
}

// A link that becomes slower is measured again; one that becomes faster
// again gets its frames back. It is tried for that now and then, where a
// full queue costs no more than a second, and is a queue behind for it.
TEST(LinkPace, ALinkThatSpeedsUpAgainGetsItsFramesBack) {
  Link link;
  link.RateAt = [](double t) { return t >= 10 && t < 40 ? 40'000.0 : 400'000.0; };
  auto spans = link.Run({{25, 40}, {60, 70}});
  EXPECT_LE(spans[0].MedianBehind(), 2);
  EXPECT_LE(spans[0].MostBehind, link.Capacity / link.FrameBytes + 2);
  EXPECT_GE(spans[0].FramesShown, 0.75 * 40'000 / link.FrameBytes);
  EXPECT_LT(spans[0].FramesShown, 40'000 / link.FrameBytes + 1);
  EXPECT_GE(spans[1].FramesShown, 65);
}

}  // namespace
