#include "link_pace.h"

#include <algorithm>

namespace {

using Seconds = std::chrono::duration<double>;

// A rate is measured over at least this long and this many bytes: the
// kernel's queue holds more or fewer bytes as the writes fill its buffers,
// which a short measure would take for the link's rate.
constexpr double LeastMeasureSeconds = 2;
constexpr double LeastMeasureBytes = 8192;
// What the queue takes first after it was found full may only be the
// terminal's own buffer filling from the kernel's: it is left out.
constexpr double FillingBytes = 4096;
// Frames go at a little less than the rate measured, which may be a
// little high: the estimate then never falls behind the link for long.
constexpr double RateMargin = 0.85;
// The queue holds at least the terminal's own buffer, and a pseudo-
// terminal's holds about 12 to 20 KB: an estimate is kept to this much.
constexpr double LeastQueue = 4096, MostQueue = 32768;
// A frame starts when this little of the last one is left: a few
// milliseconds of the link's time, so that it never waits idle for the
// next frame to be drawn.
constexpr double StartAheadSeconds = 0.02;
constexpr double StartAheadShare = 0.25;
// A paced link is tried for more speed only where a full queue costs
// little time, and that not often.
constexpr double CheapFullQueueSeconds = 1;
constexpr double TryEverySeconds = 15;

double SecondsBetween(PaceClock::time_point from, PaceClock::time_point to) { return Seconds(to - from).count(); }

// The estimate brought to `now`: the link has taken Rate bytes a second.
void Drain(LinkPace& pace, PaceClock::time_point now) {
  if (!pace.Known) return;
  pace.InFlight = std::max(0.0, pace.InFlight - pace.Rate * SecondsBetween(pace.At, now));
  pace.At = now;
}

// From a full queue, or (tried) from the estimate at `now`.
void StartMeasuring(LinkPace& pace, PaceClock::time_point now, bool tried) {
  pace.Tried = tried;
  pace.TriedAt = now;
  pace.InFlightWhenTried = pace.InFlight;
  pace.WrittenWhenTried = pace.Written;
  pace.Measuring = true;
  pace.FullAt = now;
  pace.WrittenAtFull = pace.Written;
  pace.Counting = false;
  pace.Skipped = pace.Counted = 0;
}

// What the queue held when it was found full: what was written since the
// link last had nothing to take, less what the link took since, at its
// rate. Since any other moment the link took less, or the queue held
// some already, and so the most such difference over the last writes.
double QueueSize(const LinkPace& pace, double rate) {
  // Tried from the estimate: it held what was estimated then, and what was
  // written since, less what the link took.
  if (pace.Tried) {
    return std::clamp(pace.InFlightWhenTried + pace.WrittenAtFull - pace.WrittenWhenTried -
                          rate * SecondsBetween(pace.TriedAt, pace.FullAt),
                      LeastQueue, MostQueue);
  }
  double most = LeastQueue;
  const size_t kept = std::min(pace.WriteCount, pace.Writes.size());
  for (size_t i = 0; i < kept; ++i) {
    const LinkPace::Write& write = pace.Writes[(pace.WriteCount - 1 - i) % pace.Writes.size()];
    if (write.At > pace.FullAt) continue;
    most = std::max(most, pace.WrittenAtFull - write.Before - rate * SecondsBetween(write.At, pace.FullAt));
  }
  return std::min(most, MostQueue);
}

// The queue is full just now, and has been measured: from here on the
// frames wait for the link.
void FinishMeasuring(LinkPace& pace, PaceClock::time_point now) {
  const double measured = std::max(1.0, pace.Counted / SecondsBetween(pace.CountFrom, now));
  pace.Queue = QueueSize(pace, measured);
  pace.Rate = RateMargin * measured;
  pace.Measuring = false;
  pace.Known = true;
  pace.InFlight = pace.Queue;
  pace.At = pace.LastMeasured = now;
}

}  // namespace

void NoteTaken(LinkPace& pace, size_t bytes, PaceClock::time_point now) {
  if (bytes == 0) return;
  // While measured the queue is full: what came before tells its size.
  if (!pace.Measuring) pace.Writes[pace.WriteCount++ % pace.Writes.size()] = {now, pace.Written};
  Drain(pace, now);
  pace.Written += static_cast<double>(bytes);
  pace.InFlight += static_cast<double>(bytes);
  if (!pace.Measuring) return;
  (pace.Counting ? pace.Counted : pace.Skipped) += static_cast<double>(bytes);
}

void NoteFull(LinkPace& pace, PaceClock::time_point now) {
  Drain(pace, now);
  // Full where the estimate has it full is no news. Elsewhere the rate was
  // too high: by what the estimate fell short since the queue was last
  // full, unless the link has become much slower, or stalls, and is
  // measured again.
  if (pace.Known && !pace.Measuring) {
    if (pace.InFlight >= pace.Queue / 2) return;
    const double rate = pace.Rate - (pace.Queue - pace.InFlight) / SecondsBetween(pace.LastMeasured, now);
    if (rate >= pace.Rate / 2) {
      pace.Rate = rate;
      pace.InFlight = pace.Queue;
      pace.LastMeasured = now;
      return;
    }
  }
  if (!pace.Measuring) StartMeasuring(pace, now, false);
  // Full at both ends: what the queue took between is what the link took.
  if (!pace.Counting && pace.Skipped >= FillingBytes) {
    pace.Counting = true;
    pace.Counted = 0;
    pace.CountFrom = now;
  }
  if (pace.Counting && pace.Counted >= LeastMeasureBytes && SecondsBetween(pace.CountFrom, now) >= LeastMeasureSeconds)
    FinishMeasuring(pace, now);
}

PaceClock::time_point NextFrameStart(LinkPace& pace, double frameBytes, PaceClock::time_point now) {
  if (!pace.Known || pace.Measuring) return now;
  Drain(pace, now);
  if (pace.Queue / pace.Rate <= CheapFullQueueSeconds && SecondsBetween(pace.LastMeasured, now) >= TryEverySeconds) {
    // Frames as they come, until the queue is full again: a link that
    // has become faster takes them all and is never measured again.
    StartMeasuring(pace, now, true);
    return now;
  }
  const double ahead = std::min(frameBytes * StartAheadShare, pace.Rate * StartAheadSeconds);
  if (pace.InFlight <= ahead) return now;
  return now + std::chrono::duration_cast<PaceClock::duration>(Seconds((pace.InFlight - ahead) / pace.Rate));
}
