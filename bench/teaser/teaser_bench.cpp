// Prints the frame core's time per frame and the processor time that the
// teaser's window output takes per second at 70 frames per second. Without a
// DISPLAY it starts its own Xvfb. Goal for the window: at most 2% of one core.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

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

// User and system time of a process and all its threads, in seconds.
double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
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

// `renderer` is SDL's name of one, or null for the one SDL picks itself.
void BenchWindow(const char* renderer) {
  if (renderer) {
    setenv("SDL_RENDER_DRIVER", renderer, 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // else the software picture goes through GL again
  }
  char* argv[] = {const_cast<char*>("teaser"), nullptr};
  pid_t teaser = Start(TEASER_PROGRAM, argv);
  std::this_thread::sleep_for(1500ms);  // past the start-up
  constexpr double Seconds = 5;
  double before = ProcessorSeconds(teaser);
  std::this_thread::sleep_for(duration<double>(Seconds));
  double used = ProcessorSeconds(teaser) - before;
  kill(teaser, SIGKILL);
  waitpid(teaser, nullptr, 0);
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  std::printf("window output (%s renderer, 640 x 480): %.1f ms of processor time per second = %.2f%% of one core\n",
              renderer ? renderer : "SDL's default", used / Seconds * 1000, used / Seconds * 100);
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
