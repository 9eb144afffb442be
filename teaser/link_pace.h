#pragma once
// The pace of the link between the teaser and the caller's screen. The
// writer's side of a pseudo-terminal cannot see how much of what it wrote is
// still on its way: only a write that finds the kernel's queue full tells.
// From then on the queue is kept full for a moment, to measure the rate the
// link takes bytes at, and from that rate the bytes still on their way are
// estimated: a frame starts only once the last one has about gone, so that
// however slow the link, the picture is about a frame behind at most. Until
// a queue is found full the link counts as fast, and frames go out as they
// come; where a full queue costs little time, the link is tried again now
// and then for more speed.
#include <array>
#include <chrono>
#include <cstddef>

using PaceClock = std::chrono::steady_clock;

struct LinkPace {
  bool Known = false;   // a rate is measured: frames wait for the link
  double Rate = 0;      // bytes a second
  double Queue = 0;     // bytes the kernel's queue holds, estimated with the rate
  double InFlight = 0;  // bytes estimated on their way at At
  PaceClock::time_point At{};
  // The last writes the queue took: when, and all written before each.
  // The queue's size is told from them (QueueSize in link_pace.cpp).
  struct Write {
    PaceClock::time_point At;
    double Before;
  };
  std::array<Write, 1024> Writes{};
  size_t WriteCount = 0;
  double Written = 0;
  // The queue being measured: kept full, it takes what the link takes, in
  // bursts as the link empties its buffers. The first bytes it takes are
  // left out (a stalled link's wait with them); the rest are counted from a
  // full queue on.
  bool Measuring = false, Counting = false;
  double Skipped = 0, Counted = 0, WrittenAtFull = 0;
  PaceClock::time_point FullAt{}, CountFrom{};
  // A paced link tried for more speed: the estimate then.
  bool Tried = false;
  PaceClock::time_point TriedAt{};
  double InFlightWhenTried = 0, WrittenWhenTried = 0;
  PaceClock::time_point LastMeasured{};
};

// A write that the queue took `bytes` of.
void NoteTaken(LinkPace& pace, size_t bytes, PaceClock::time_point now);
// A write that found the queue full, with bytes left to write.
void NoteFull(LinkPace& pace, PaceClock::time_point now);
// When the next frame, about `frameBytes` long like the last, may start.
PaceClock::time_point NextFrameStart(LinkPace& pace, double frameBytes, PaceClock::time_point now);
