// Prints the frame core's time per frame; the teaser's terminal output side by
// side with chafa playing an animation of the teaser's own frames into the
// same 80 x 25 pseudo-terminal (processor time, bytes and frames per
// second); and the processor time that the window output takes beside a
// bare SDL program that shows the band's rows. Without a DISPLAY it starts
// its own Xvfb. Figures are medians of five runs, as other work on the
// machine disturbs single ones.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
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
#include "vga_palette.h"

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
  char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>(display),        const_cast<char*>("-screen"),
                  const_cast<char*>("0"),    const_cast<char*>("1280x1024x24"), nullptr};
  pid_t xvfb = Start("/usr/bin/Xvfb", argv);
  for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X87"); ++i) std::this_thread::sleep_for(50ms);
  setenv("DISPLAY", display, 1);
  return xvfb;
}

constexpr int Runs = 5;
constexpr auto WarmUp = 1500ms;
constexpr double Seconds = 5;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Processor time per second of one run of a program in the window.
double WindowRun(const char* path) {
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t program = Start(path, argv);
  std::this_thread::sleep_for(WarmUp);
  double before = ProcessorSeconds(program);
  std::this_thread::sleep_for(duration<double>(Seconds));
  double used = ProcessorSeconds(program) - before;
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  return used / Seconds;
}

// `renderer` is SDL's name of one, or null for the one each program picks.
void BenchWindow(const char* renderer) {
  if (renderer) {
    setenv("SDL_RENDER_DRIVER", renderer, 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // else the software picture goes through GL again
  }
  std::vector<double> teaser, bare;
  for (int i = 0; i < Runs; ++i) {
    teaser.push_back(WindowRun(TEASER_PROGRAM));
    bare.push_back(WindowRun(BARE_SDL_PROGRAM));
  }
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  double t = Median(teaser), b = Median(bare);
  std::printf(
      "window, %s renderer, 640 x 480: teaser %.2f%% of one core, bare SDL program %.2f%%: %.2fx"
      " (goal: at most 1.2x)\n",
      renderer ? renderer : "each program's own choice of", t * 100, b * 100, t / b);
}

// The teaser's own frames, 320 x 200, as an animated GIF at 50 frames a
// second (GIF counts in hundredths), written by Python's imaging library.
bool MakeAnimation(const std::filesystem::path& gif) {
  FontLoad font = LoadConsoleFont();
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font.Ok ? font.Font : FontTable{});
  auto palette = ArgbPalette();
  constexpr int Frames = 250;
  std::filesystem::path raw = gif;
  raw.replace_extension(".rgb");
  {
    std::ofstream out(raw, std::ios::binary);
    for (int f = 0; f < Frames; ++f) {
      DrawFrame(*teaser);
      for (uint8_t index : teaser->Screen) {
        uint32_t c = palette[index];
        char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        out.write(rgb, 3);
      }
    }
  }
  std::string script =
      "from PIL import Image\n"
      "data = open('" +
      raw.string() +
      "', 'rb').read()\n"
      "size = 320 * 200 * 3\n"
      "frames = [Image.frombytes('RGB', (320, 200), data[i:i + size]) for i in range(0, len(data), size)]\n"
      "frames[0].save('" +
      gif.string() + "', save_all=True, append_images=frames[1:], duration=20, loop=0)\n";
  std::string command = "/usr/bin/python3 -c \"" + script + "\"";
  bool made = std::system(command.c_str()) == 0;
  std::filesystem::remove(raw);
  return made;
}

struct TerminalFigures {
  double ProcessorShare = 0, BytesPerSecond = 0, FramesPerSecond = 0;
};

unsigned long long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  unsigned long long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return 0;
}

// Counts chafa's frames: each ends with the cursor moved up over it.
size_t ChafaFrames(const std::string& output) {
  size_t frames = 0;
  for (size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 2)) {
    size_t end = output.find_first_not_of("0123456789", at + 2);
    if (end != std::string::npos && end > at + 2 && output[end] == 'A') ++frames;
  }
  return frames;
}

// One run in an 80 x 25 pseudo-terminal that is read as fast as it is
// written. The teaser writes each frame at once, so its frames are its
// writes; chafa's are counted in its output.
TerminalFigures TerminalRun(std::vector<const char*> argv, bool chafa) {
  int master, slave;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {0, 1, 2}) dup2(slave, fd);
    close(master);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "COLORTERM"}) unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(slave);
  std::string output;
  size_t windowStart = 0;
  double processorBefore = 0;
  unsigned long long writesBefore = 0;
  auto start = steady_clock::now(), measureFrom = start + WarmUp;
  auto measureTo = measureFrom + duration_cast<steady_clock::duration>(duration<double>(Seconds));
  bool measuring = false;
  char chunk[65536];
  while (steady_clock::now() < measureTo) {
    if (!measuring && steady_clock::now() >= measureFrom) {
      measuring = true;
      windowStart = output.size();
      processorBefore = ProcessorSeconds(child);
      writesBefore = WriteCalls(child);
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      ssize_t got = read(master, chunk, sizeof chunk);
      if (got <= 0) break;
      output.append(chunk, static_cast<size_t>(got));
    }
  }
  TerminalFigures figures;
  figures.ProcessorShare = (ProcessorSeconds(child) - processorBefore) / Seconds;
  double frames = chafa ? static_cast<double>(ChafaFrames(output.substr(windowStart)))
                        : static_cast<double>(WriteCalls(child) - writesBefore);
  figures.FramesPerSecond = frames / Seconds;
  figures.BytesPerSecond = static_cast<double>(output.size() - windowStart) / Seconds;
  kill(child, chafa ? SIGKILL : SIGTERM);
  for (int status; waitpid(child, &status, WNOHANG) == 0;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && read(master, chunk, sizeof chunk) <= 0) break;
  }
  waitpid(child, nullptr, 0);
  close(master);
  return figures;
}

double Median(const std::vector<TerminalFigures>& runs, double TerminalFigures::*figure) {
  std::vector<double> values;
  for (const auto& run : runs) values.push_back(run.*figure);
  return Median(values);
}

void PrintTerminal(const char* name, const std::vector<TerminalFigures>& runs) {
  double s = Median(runs, &TerminalFigures::ProcessorShare), b = Median(runs, &TerminalFigures::BytesPerSecond),
         f = Median(runs, &TerminalFigures::FramesPerSecond);
  std::printf("terminal, %-34s %6.2f%% of one core, %7.1f KB/s, %5.1f frames/s: %.3f ms and %5.0f bytes a frame\n",
              name, s * 100, b / 1000, f, f > 0 ? s * 1000 / f : 0.0, f > 0 ? b / f : 0.0);
}

void BenchTerminal() {
  std::filesystem::path gif =
      std::filesystem::temp_directory_path() / ("teaser_bench_" + std::to_string(getpid()) + ".gif");
  if (!MakeAnimation(gif)) {
    std::printf("terminal: no animation for chafa (python3-pil missing?)\n");
    return;
  }
  std::string duration = std::to_string(static_cast<int>(Seconds + 5));
  std::vector<TerminalFigures> teaser, chafa, chafa70;
  for (int i = 0; i < Runs; ++i) {
    teaser.push_back(TerminalRun({TEASER_PROGRAM}, false));
    chafa.push_back(TerminalRun({"chafa", "--duration", duration.c_str(), gif.c_str()}, true));
    // GIF cannot say 70 a second; chafa plays it 1.4 times as fast.
    chafa70.push_back(TerminalRun({"chafa", "--speed", "1.4", "--duration", duration.c_str(), gif.c_str()}, true));
  }
  std::filesystem::remove(gif);
  PrintTerminal("teaser, 80 x 25, 256 colours:", teaser);
  PrintTerminal("chafa, the same frames at 50/s:", chafa);
  PrintTerminal("chafa, the same frames at 70/s:", chafa70);
  for (auto [name, other] : {std::pair{"50/s", &chafa}, std::pair{"70/s", &chafa70}}) {
    double share = Median(teaser, &TerminalFigures::ProcessorShare) / Median(*other, &TerminalFigures::ProcessorShare);
    double frames =
        Median(*other, &TerminalFigures::FramesPerSecond) / Median(teaser, &TerminalFigures::FramesPerSecond);
    double bytes = Median(teaser, &TerminalFigures::BytesPerSecond) / Median(*other, &TerminalFigures::BytesPerSecond);
    std::printf(
        "teaser / chafa at %s: processor time a frame %.2fx, bytes a second %.2fx, bytes a frame %.2fx"
        " (goals: at most 0.5x)\n",
        name, share * frames, bytes, bytes * frames);
  }
}

}  // namespace

// "terminal" or "window" as the argument runs only that part.
int main(int argc, char* argv[]) {
  std::string only = argc > 1 ? argv[1] : "";
  if (only.empty()) BenchFrameCore();
  if (only.empty() || only == "terminal") BenchTerminal();
  if (only == "terminal") return 0;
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
