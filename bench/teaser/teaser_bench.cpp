// Prints the frame core's time per frame; the teaser's terminal output at
// 80 x 25 and 200 x 60, 256 colours and truecolor, beside chafa playing an
// animation of the teaser's own frames into a pseudo-terminal of the same
// size, once on the same work (the band's cells) and once showing the whole
// picture its own way (processor time, bytes and frames per second, and the
// glyph floor: the changed cells' glyphs alone); and the processor time that
// the window output takes beside a bare SDL program that shows the band's
// rows. Without a DISPLAY it starts its own Xvfb. Figures are medians of
// five runs, as other work on the machine disturbs single ones.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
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

#include "band_cells.h"
#include "band_pixels.h"
#include "psf_font.h"
#include "teaser_frame.h"
#include "terminal_cells.h"
#include "terminal_layout.h"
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

// This thread's time on a processor, in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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

// The frames of the terminal runs' measured stretch: from the first that
// falls after the warm-up, as many as the run lasts at 70 a second. By then
// the text fills the band at every size.
constexpr auto TerminalWarmUp = 5s;
constexpr double TerminalSeconds = 4;
constexpr int FirstFrame = 70 * 5, TerminalFrames = static_cast<int>(70 * TerminalSeconds);

std::unique_ptr<TeaserState> TeaserAt(int frame) {
  FontLoad font = LoadConsoleFont();
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font.Ok ? font.Font : FontTable{});
  for (int i = 0; i < frame; ++i) DrawFrame(*teaser);
  return teaser;
}

struct Region {
  int Left = 0, Top = 0, Width = ScreenWidth, Height = ScreenHeight;
};

// The measured frames, or the part of them in `region`, as an animated GIF at
// 50 frames a second (GIF counts in hundredths), written by Python's imaging
// library.
bool MakeAnimation(const std::filesystem::path& gif, Region region) {
  auto teaser = TeaserAt(FirstFrame);
  auto palette = ArgbPalette();
  std::filesystem::path raw = gif;
  raw.replace_extension(".rgb");
  {
    std::ofstream out(raw, std::ios::binary);
    for (int f = 0; f < TerminalFrames; ++f) {
      DrawFrame(*teaser);
      for (int y = region.Top; y < region.Top + region.Height; ++y) {
        for (int x = region.Left; x < region.Left + region.Width; ++x) {
          uint32_t c = palette[teaser->Screen[y * ScreenWidth + x]];
          char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
          out.write(rgb, 3);
        }
      }
    }
  }
  char script[1024];
  std::snprintf(script, sizeof script,
                "from PIL import Image\n"
                "data = open('%s', 'rb').read()\n"
                "size = %d\n"
                "frames = [Image.frombytes('RGB', (%d, %d), data[i:i + size]) for i in range(0, len(data), size)]\n"
                "frames[0].save('%s', save_all=True, append_images=frames[1:], duration=20, loop=0)\n",
                raw.c_str(), region.Width * region.Height * 3, region.Width, region.Height, gif.c_str());
  std::string command = std::string("/usr/bin/python3 -c \"") + script + "\"";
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

// One run in a pseudo-terminal of the given size that is read as fast as it
// is written. The teaser writes each frame at once, so its frames are its
// writes; chafa's are counted in its output.
TerminalFigures TerminalRun(std::vector<const char*> argv, bool chafa, int cols, int rows) {
  int master, slave;
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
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
  auto start = steady_clock::now(), measureFrom = start + TerminalWarmUp;
  auto measureTo = measureFrom + duration_cast<steady_clock::duration>(duration<double>(TerminalSeconds));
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
  figures.ProcessorShare = (ProcessorSeconds(child) - processorBefore) / TerminalSeconds;
  double frames = chafa ? static_cast<double>(ChafaFrames(output.substr(windowStart)))
                        : static_cast<double>(WriteCalls(child) - writesBefore);
  figures.FramesPerSecond = frames / TerminalSeconds;
  figures.BytesPerSecond = static_cast<double>(output.size() - windowStart) / TerminalSeconds;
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

// Processor time (ms) and bytes a frame of the medians.
std::pair<double, double> PerFrame(const std::vector<TerminalFigures>& runs) {
  double s = Median(runs, &TerminalFigures::ProcessorShare), b = Median(runs, &TerminalFigures::BytesPerSecond),
         f = Median(runs, &TerminalFigures::FramesPerSecond);
  return {f > 0 ? s * 1000 / f : 0.0, f > 0 ? b / f : 0.0};
}

void PrintTerminal(const char* name, const std::vector<TerminalFigures>& runs, double floor) {
  double s = Median(runs, &TerminalFigures::ProcessorShare), b = Median(runs, &TerminalFigures::BytesPerSecond),
         f = Median(runs, &TerminalFigures::FramesPerSecond);
  auto [ms, bytes] = PerFrame(runs);
  std::printf(
      "  %-32s %6.2f%% of a core, %7.1f KB/s, %5.1f frames/s: %.3f ms and %5.0f bytes a frame (%.2fx the floor)\n",
      name, s * 100, b / 1000, f, ms, bytes, floor > 0 ? bytes / floor : 0.0);
}

int GlyphBytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

struct CellFigures {
  double Floor = 0, Bytes = 0, Ms = 0;
};

// The terminal output's own work on the measured frames, in this process:
// the band's blocks, cells and bytes a frame, and the glyph floor, the bytes
// of the changed cells' glyphs alone.
CellFigures CellsInProcess(const TerminalLayout& layout, const TerminalCaps& caps) {
  auto teaser = TeaserAt(FirstFrame);
  auto palette = ArgbPalette();
  std::vector<uint32_t> blocks;
  CellGrid wanted{layout.Cols, layout.BandRows, std::vector<TerminalCell>(layout.Cols * layout.BandRows)};
  CellGrid shown = wanted;
  for (TerminalCell& cell : shown.Cells) cell.Char = 0;
  std::string out;
  PoolBandPixels(*teaser, layout, palette, blocks);
  BandCells(blocks, caps.Charset == TerminalCharset::Utf8, caps.Colours, wanted);
  AppendChangedCells(out, shown, wanted, layout.Left, layout.Top + layout.BandTop, caps);
  CellFigures figures;
  double processor = 0;
  for (int f = 0; f < TerminalFrames; ++f) {
    DrawFrame(*teaser);
    double before = ThreadSeconds();
    PoolBandPixels(*teaser, layout, palette, blocks);
    BandCells(blocks, caps.Charset == TerminalCharset::Utf8, caps.Colours, wanted);
    double between = ThreadSeconds();
    for (size_t i = 0; i < wanted.Cells.size(); ++i) {
      if (wanted.Cells[i] != shown.Cells[i]) figures.Floor += GlyphBytes(wanted.Cells[i].Char);
    }
    out.clear();
    double after = ThreadSeconds();
    AppendChangedCells(out, shown, wanted, layout.Left, layout.Top + layout.BandTop, caps);
    processor += (between - before) + (ThreadSeconds() - after);
    figures.Bytes += static_cast<double>(out.size());
  }
  figures.Floor /= TerminalFrames;
  figures.Bytes /= TerminalFrames;
  figures.Ms = processor * 1000 / TerminalFrames;
  return figures;
}

struct TerminalCase {
  int Cols, Rows;
  TerminalColours Colours;
  const char *ColoursName, *TeaserColours, *ChafaColours;
  double GoalMs;
};

// The teaser beside chafa on the same work (the band's region of the same
// frames into the same cells, with the same symbols, foreground only, one
// thread) and beside chafa showing the whole picture as it would by itself.
void BenchTerminalCase(const TerminalCase& c, const char* teaserProgram) {
  TerminalCaps caps{c.Colours, TerminalCharset::Utf8, TerminalGraphics::Symbols};
  TerminalLayout layout = LayOutPicture(c.Cols, c.Rows, false);
  auto tmp = std::filesystem::temp_directory_path();
  std::string stem = "teaser_bench_" + std::to_string(getpid()) + "_";
  std::filesystem::path whole = tmp / (stem + "whole.gif"), band = tmp / (stem + "band.gif");
  Region bandRegion{layout.FirstColumn, layout.BandPixelTop, ScreenWidth - layout.FirstColumn, layout.BandPixelRows};
  if (!MakeAnimation(whole, Region{}) || !MakeAnimation(band, bandRegion)) {
    std::printf("terminal: no animation for chafa (python3-pil missing?)\n");
    return;
  }
  CellFigures cells = CellsInProcess(layout, caps);
  std::string duration = std::to_string(static_cast<int>(TerminalSeconds + 10));
  std::string teaserColours = std::string("--colors=") + c.TeaserColours;
  std::string cellsSize = std::to_string(layout.Cols) + "x" + std::to_string(layout.BandRows);
  std::vector<TerminalFigures> teaser, same, picture;
  for (int i = 0; i < Runs; ++i) {
    teaser.push_back(TerminalRun({teaserProgram, teaserColours.c_str()}, false, c.Cols, c.Rows));
    // GIF cannot say 70 a second; chafa plays it 1.4 times as fast.
    same.push_back(TerminalRun({"chafa",
                                "-f",
                                "symbols",
                                "-c",
                                c.ChafaColours,
                                "--fg-only",
                                "--symbols",
                                "quad+half+solid+space",
                                "--stretch",
                                "-s",
                                cellsSize.c_str(),
                                "--threads",
                                "1",
                                "-w",
                                "1",
                                "-p",
                                "off",
                                "--speed",
                                "1.4",
                                "--duration",
                                duration.c_str(),
                                band.c_str()},
                               true, c.Cols, c.Rows));
    picture.push_back(
        TerminalRun({"chafa", "-c", c.ChafaColours, "--speed", "1.4", "--duration", duration.c_str(), whole.c_str()},
                    true, c.Cols, c.Rows));
  }
  std::filesystem::remove(whole);
  std::filesystem::remove(band);
  std::printf("terminal, %d x %d, %s (the band: %d x %d cells), UTF-8, frames %d-%d:\n", c.Cols, c.Rows, c.ColoursName,
              layout.Cols, layout.BandRows, FirstFrame, FirstFrame + TerminalFrames - 1);
  std::printf("  glyph floor (the changed cells' glyphs alone): %.0f bytes a frame\n", cells.Floor);
  std::printf("  in this process, blocks, cells and bytes: %.3f ms and %.0f bytes a frame (%.2fx the floor)\n",
              cells.Ms, cells.Bytes, cells.Bytes / cells.Floor);
  PrintTerminal("teaser:", teaser, cells.Floor);
  PrintTerminal("chafa, the same cells:", same, cells.Floor);
  PrintTerminal("chafa, the whole picture:", picture, cells.Floor);
  auto [teaserMs, teaserBytes] = PerFrame(teaser);
  auto [sameMs, sameBytes] = PerFrame(same);
  auto [pictureMs, pictureBytes] = PerFrame(picture);
  std::printf(
      "  teaser / chafa, the same cells: processor time a frame %.2fx, bytes a frame %.2fx;"
      " / the whole picture: %.2fx, %.2fx\n",
      sameMs > 0 ? teaserMs / sameMs : 0.0, sameBytes > 0 ? teaserBytes / sameBytes : 0.0,
      pictureMs > 0 ? teaserMs / pictureMs : 0.0, pictureBytes > 0 ? teaserBytes / pictureBytes : 0.0);
  std::printf("  goals: at most %.1f ms a frame (%.3f)", c.GoalMs, teaserMs);
  if (c.Colours == TerminalColours::Indexed256)
    std::printf(", at most 2x the floor (%.2fx)", teaserBytes / cells.Floor);
  std::printf("\n");
}

void BenchTerminal(const char* teaserProgram) {
  const TerminalCase cases[] = {
      {80, 25, TerminalColours::Indexed256, "256 colours", "256", "240", 0.5},
      {80, 25, TerminalColours::Direct, "truecolor", "truecolor", "full", 0.5},
      {200, 60, TerminalColours::Indexed256, "256 colours", "256", "240", 1.0},
      {200, 60, TerminalColours::Direct, "truecolor", "truecolor", "full", 1.0},
  };
  for (const TerminalCase& c : cases) BenchTerminalCase(c, teaserProgram);
}

}  // namespace

// "terminal" or "window" as the argument runs only that part; a second one
// names another teaser program for the terminal runs (an older build).
int main(int argc, char* argv[]) {
  std::string only = argc > 1 ? argv[1] : "";
  if (only.empty()) BenchFrameCore();
  if (only.empty() || only == "terminal") BenchTerminal(argc > 2 ? argv[2] : TEASER_PROGRAM);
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
