// Prints the frame core's time per frame and the processor time that the
// teaser's window output takes per second at 70 frames per second. Without a
// DISPLAY it starts its own Xvfb. Goal for the window: at most 2% of one core.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "psf_font.h"
#include "teaser_frame.h"

namespace {

using namespace std::chrono;

void BenchFrameCore() {
  FontLoad font = LoadConsoleFont();
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font.Ok ? font.Font : FontTable{});
  constexpr int Frames = 200'000;
  auto start = steady_clock::now();
  for (int i = 0; i < Frames; ++i) DrawFrame(*teaser);
  double ns = duration<double, std::nano>(steady_clock::now() - start).count() / Frames;
  std::printf("frame core: %.2f us per frame (%d frames), %.3f%% of one core at 70 frames/s\n", ns / 1000, Frames,
              ns * 70 / 1e9 * 100);
}

// Time on a processor of all the threads a process has now, in seconds, to
// the nanosecond: /proc/<pid>/stat counts only in clock ticks.
double ProcessorSeconds(pid_t pid) {
  unsigned long long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    unsigned long long ns = 0;
    if (std::ifstream(task.path() / "schedstat") >> ns) total += ns;
  }
  return static_cast<double>(total) / 1e9;
}

pid_t Start(const char* path, char* const argv[]) {
  pid_t child = fork();
  if (child == 0) {
    execv(path, argv);
    _exit(127);
  }
  return child;
}

pid_t StartXvfb() {
  const char* display = ":87";
  char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>(display), const_cast<char*>("-screen"),
                  const_cast<char*>("0"), const_cast<char*>("1280x1024x24"), nullptr};
  pid_t xvfb = Start("/usr/bin/Xvfb", argv);
  for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X87"); ++i) std::this_thread::sleep_for(50ms);
  setenv("DISPLAY", display, 1);
  return xvfb;
}

// Processor time per second of one run of the program in the window.
double WindowRun() {
  char* argv[] = {const_cast<char*>("teaser"), nullptr};
  pid_t teaser = Start(TEASER_PROGRAM, argv);
  std::this_thread::sleep_for(1500ms);  // past the start-up
  constexpr double Seconds = 5;
  double before = ProcessorSeconds(teaser);
  std::this_thread::sleep_for(duration<double>(Seconds));
  double used = ProcessorSeconds(teaser) - before;
  kill(teaser, SIGKILL);
  waitpid(teaser, nullptr, 0);
  return used / Seconds;
}

// `renderer` is SDL's name of one, or null for the one the teaser picks.
// The median of a few runs, as other work on the machine disturbs single ones.
void BenchWindow(const char* renderer) {
  if (renderer) {
    setenv("SDL_RENDER_DRIVER", renderer, 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // else the software picture goes through GL again
  }
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(WindowRun());
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  std::sort(runs.begin(), runs.end());
  double median = runs[runs.size() / 2];
  std::printf("window output (%s renderer, 640 x 480): %.1f ms of processor time per second = %.2f%% of one core"
              " (median of %zu runs, %.2f%% to %.2f%%)\n",
              renderer ? renderer : "the teaser's own choice of", median * 1000, median * 100, runs.size(), runs.front() * 100,
              runs.back() * 100);
}

}  // namespace

int main() {
  BenchFrameCore();
  pid_t xvfb = 0;
  if (!std::getenv("DISPLAY")) xvfb = StartXvfb();
  std::printf("display %s\n", std::getenv("DISPLAY"));
  BenchWindow(nullptr);
  BenchWindow("software");
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
}
