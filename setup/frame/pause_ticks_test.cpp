#include "frame/pause_ticks.h"

#include <gtest/gtest.h>

#include "console/memory_display.h"
#include "testing/fresh_console.h"

namespace {

TEST(PauseTicks, EndsAtTheTickAfterTheGivenCount) {
  MemoryDisplay screen;
  StartFreshConsole(screen);
  constexpr double TickNs = 1e9 / 18.2065;
  for (int ticks : {1, 2, 18}) {
    const uint64_t before = screen.ElapsedNs();
    PauseTicks(ticks);
    const double waited = static_cast<double>(screen.ElapsedNs() - before);
    EXPECT_GT(waited, (ticks - 1) * TickNs) << ticks;
    EXPECT_LE(waited, ticks * TickNs + 1) << ticks;
  }
  const uint64_t before = screen.ElapsedNs();
  PauseTicks(0);
  EXPECT_EQ(screen.ElapsedNs(), before);
  ReleaseConsole();
}

}  // namespace
