#include "frame/program_dir.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/memory_display.h"
#include "frame/frame_state.h"
#include "frame/pause_ticks.h"

namespace {

TEST(ProgramDir, IsTheExecutablesDirectoryWithItsSeparator) {
  Frame.ExecutablePath = "/opt/bbs/igm/igmsetup";
  EXPECT_EQ(ProgramDir(), "/opt/bbs/igm/");
  Frame.ExecutablePath = "/igmsetup";
  EXPECT_EQ(ProgramDir(), "/");
  Frame.ExecutablePath.clear();
}

TEST(PauseTicks, EndsAtTheTickAfterTheGivenCount) {
  MemoryDisplay screen;
  Console.Binding = &screen;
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
}

}  // namespace
