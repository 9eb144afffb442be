#include "frame/pause_ticks.h"

#include <cmath>

#include "console/console.h"

namespace {
constexpr double TicksPerSecond = 18.2065;

uint64_t TickAt(uint64_t ns) { return static_cast<uint64_t>(static_cast<double>(ns) * TicksPerSecond / 1e9); }
}  // namespace

void PauseTicks(int32_t ticks) {
  if (ticks <= 0) return;
  Display& display = *Console.Binding;
  display.Show(Console);
  const uint64_t target = TickAt(display.NowNs()) + static_cast<uint64_t>(ticks);
  const auto targetNs = static_cast<uint64_t>(std::ceil(static_cast<double>(target) * 1e9 / TicksPerSecond));
  for (uint64_t now = display.NowNs(); TickAt(now) < target; now = display.NowNs())
    display.SleepNs(targetNs > now ? targetNs - now : 1000);
}
