// Prints the frame core's time per frame; the teaser's terminal output at
// 80 x 25 and 200 x 60, 256 colours and truecolor, beside chafa playing an
// animation of the teaser's own frames into a pseudo-terminal of the same
// size, once on the same work (the band's cells) and once showing the whole
// picture its own way (processor time, bytes and frames per second, and the
// glyph floor: the changed cells' glyphs alone); and the processor time that
// the window output takes beside a bare SDL program that shows the band's
// rows. Without a DISPLAY it starts its own Xvfb. Figures are medians of
// five runs, as other work on the machine disturbs single ones. Then the
// teaser behind a throttled link (a pseudo-terminal whose reader takes N
// bytes a second, 10 bits a byte, as a modem line does): how many frames
// the picture is behind, the time from a key to the program's end and to
// the terminal given back (its modes and screen restored, as the link's
// reader sees them).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "write_log.h"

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
  static_cast<void>(
      std::snprintf(script, sizeof script,
                    "from PIL import Image\n"
                    "data = open('%s', 'rb').read()\n"
                    "size = %d\n"
                    "frames = [Image.frombytes('RGB', (%d, %d), data[i:i + size]) for i in range(0, len(data), size)]\n"
                    "frames[0].save('%s', save_all=True, append_images=frames[1:], duration=20, loop=0)\n",
                    raw.c_str(), region.Width * region.Height * 3, region.Width, region.Height, gif.c_str()));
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
// Starts the program in a pseudo-terminal of its own of the given size,
// without a display, with the variables `extra` set; the child, with the
// terminal's other side in master, or -1.
pid_t StartInTerminal(std::vector<const char*> argv, int cols, int rows, int& master,
                      const std::vector<std::pair<const char*, std::string>>& extra = {}) {
  int slave;
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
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
    for (const auto& [name, value] : extra) setenv(name, value.c_str(), 1);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(slave);
  return child;
}

TerminalFigures TerminalRun(const std::vector<const char*>& argv, bool chafa, int cols, int rows) {
  int master;
  const pid_t child = StartInTerminal(argv, cols, rows, master);
  if (child < 0) return {};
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
  values.reserve(runs.size());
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
  CellGrid wanted{layout.Cols, layout.BandRows,
                  std::vector<TerminalCell>(static_cast<size_t>(layout.Cols) * layout.BandRows)};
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

// ---- Behind a throttled link ----

// The teaser's frames in its output, from its log of writes: a write that
// asks for what is left of the last frame goes on with it, any other
// starts a frame.
struct FrameSpan {
  int64_t StartNs = 0;  // when its first write returned
  uint64_t End = 0;     // its end's offset in the output
};

std::vector<FrameSpan> FramesOf(const std::vector<WriteRecord>& log) {
  std::vector<FrameSpan> frames;
  uint64_t offset = 0;
  int64_t left = 0;
  for (const WriteRecord& w : log) {
    if (left <= 0 || w.Asked != left) {
      frames.push_back({w.Ns, offset + static_cast<uint64_t>(w.Asked)});
      left = w.Asked;
    }
    if (w.Result > 0) {
      offset += static_cast<uint64_t>(w.Result);
      left -= w.Result;
    }
  }
  return frames;
}

std::vector<WriteRecord> ReadWriteLog(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<WriteRecord> log;
  for (WriteRecord record; in.read(reinterpret_cast<char*>(&record), sizeof record);) log.push_back(record);
  return log;
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct LinkFigures {
  double FramesPerSecond = 0, BytesPerFrame = 0, BehindMedian = 0, BehindMost = 0;
  double KeyToEnd = -1, GiveBack = -1;  // seconds; -1: not within the bench's wait
};

// The link's reader: takes at most `rate` bytes a second (0: all there is),
// without banking what an idle link could have taken.
struct ThrottledReader {
  int Master = -1;
  double Rate = 0;
  double Credit = 0;
  int64_t LastNs = MonotonicNs();
  uint64_t Read = 0;
  std::string Output;

  void Step() {
    char chunk[65536];
    size_t most = sizeof chunk;
    if (Rate > 0) {
      const int64_t now = MonotonicNs();
      Credit = std::min(Credit + Rate * static_cast<double>(now - LastNs) / 1e9, std::max(16.0, Rate / 100));
      LastNs = now;
      most = static_cast<size_t>(Credit);
    }
    pollfd p{Master, POLLIN, 0};
    if (most > 0 && poll(&p, 1, 0) > 0) {
      const ssize_t got = read(Master, chunk, most);
      if (got > 0) {
        Output.append(chunk, static_cast<size_t>(got));
        Read += static_cast<uint64_t>(got);
        if (Rate > 0) Credit -= static_cast<double>(got);
      }
    }
    std::this_thread::sleep_for(2ms);
  }
};

// A new pseudo-terminal's line modes, which the teaser turns off and back on.
constexpr tcflag_t KeyModes = ICANON | ECHO;

// A key to the teaser behind the link, then the link read on until the
// teaser has ended and its terminal is given back (or a minute has passed):
// the seconds from the key to each.
void PressKeyAndWait(ThrottledReader& reader, pid_t child, LinkFigures& figures) {
  const size_t keyAt = reader.Output.size();
  const int64_t keyNs = MonotonicNs();
  [[maybe_unused]] ssize_t sent = write(reader.Master, "x", 1);
  bool ended = false;
  for (int64_t giveUp = keyNs + 60'000'000'000; MonotonicNs() < giveUp && (!ended || figures.GiveBack < 0);) {
    reader.Step();
    const double since = static_cast<double>(MonotonicNs() - keyNs) / 1e9;
    int status;
    if (!ended && waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      figures.KeyToEnd = since;
    }
    termios now{};
    tcgetattr(reader.Master, &now);
    if (figures.GiveBack < 0 && reader.Output.find("\x1b[?1049l", keyAt) != std::string::npos &&
        (now.c_lflag & KeyModes) == KeyModes)
      figures.GiveBack = since;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

// One run of the teaser behind a link of `rate` bytes a second: the warm-up
// takes two full pseudo-terminals' worth at that rate (the teaser measures
// the link with the first), the stretch measured is ten seconds, then a key.
LinkFigures LinkRun(const char* program, int cols, int rows, double rate) {
  const std::filesystem::path logPath =
      std::filesystem::temp_directory_path() / ("teaser_bench_writes_" + std::to_string(getpid()));
  int master;
  const pid_t child = StartInTerminal({program, "--colors=256"}, cols, rows, master,
                                      {{"LD_PRELOAD", WRITE_LOG_LIBRARY}, {"TEASER_WRITE_LOG", logPath.string()}});
  if (child < 0) return {};
  ThrottledReader reader;
  reader.Master = master;
  reader.Rate = rate;
  const double warmUp = 3 + (rate > 0 ? 36'000 / rate : 0), measured = 10;
  const int64_t start = MonotonicNs(), from = start + static_cast<int64_t>(warmUp * 1e9),
                to = from + static_cast<int64_t>(measured * 1e9);
  std::vector<std::pair<int64_t, uint64_t>> samples;  // when, bytes read by then
  while (MonotonicNs() < to) {
    reader.Step();
    if (MonotonicNs() >= from) samples.push_back({MonotonicNs(), reader.Read});
  }
  LinkFigures figures;
  PressKeyAndWait(reader, child, figures);
  close(master);

  const std::vector<FrameSpan> frames = FramesOf(ReadWriteLog(logPath));
  std::filesystem::remove(logPath);
  std::vector<double> behind;
  size_t started = 0, done = 0;
  for (const auto& [ns, read] : samples) {
    while (started < frames.size() && frames[started].StartNs <= ns) ++started;
    while (done < frames.size() && frames[done].End <= read) ++done;
    behind.push_back(static_cast<double>(started > done ? started - done : 0));
  }
  // The frames that reached the screen in the stretch, and their bytes.
  size_t first = 0, last = 0;
  while (first < frames.size() && frames[first].End <= samples.front().second) ++first;
  while (last < frames.size() && frames[last].End <= samples.back().second) ++last;
  if (!behind.empty()) {
    figures.BehindMedian = Median(behind);
    figures.BehindMost = *std::max_element(behind.begin(), behind.end());
  }
  if (last > first) {
    figures.FramesPerSecond = static_cast<double>(last - first) / measured;
    const uint64_t before = first > 0 ? frames[first - 1].End : 0;
    figures.BytesPerFrame = static_cast<double>(frames[last - 1].End - before) / static_cast<double>(last - first);
  }
  return figures;
}

void BenchLinks(const char* program) {
  struct Link {
    const char* Name;
    double Rate;  // bytes a second; 0: unthrottled
  };
  const Link links[] = {{"9.6 kbit/s", 960}, {"33.6 kbit/s", 3360}, {"115.2 kbit/s", 11520}, {"unthrottled", 0}};
  std::printf(
      "terminal behind a throttled link (a pseudo-terminal read at N bytes a second, 10 bits a byte), 256 colours,\n"
      "one run each: behind, the frames written that have not all reached the screen (goal: at most 2); key to\n"
      "end and give-back (modes and screen restored), from the key (goal: at most 0.3 s + one frame's time)\n");
  std::printf("  %-7s %-13s %8s %9s %8s %13s %10s %10s %8s\n", "size", "link", "frames/s", "bytes/fr", "frame s",
              "behind med/max", "key-end s", "giveback s", "goal s");
  for (const auto& [cols, rows] : {std::pair{80, 25}, std::pair{200, 60}}) {
    for (const Link& link : links) {
      const LinkFigures f = LinkRun(program, cols, rows, link.Rate);
      const double frameSeconds = link.Rate > 0 ? f.BytesPerFrame / link.Rate : 0, goal = 0.3 + frameSeconds;
      const bool met =
          f.BehindMost <= 2 && f.KeyToEnd >= 0 && f.KeyToEnd <= goal && f.GiveBack >= 0 && f.GiveBack <= goal;
      std::printf("  %3dx%-3d %-13s %8.1f %9.0f %8.3f %6.1f / %4.0f %10.2f %10.2f %8.2f%s\n", cols, rows, link.Name,
                  f.FramesPerSecond, f.BytesPerFrame, frameSeconds, f.BehindMedian, f.BehindMost, f.KeyToEnd,
                  f.GiveBack, goal, met ? "" : "  (not met)");
      static_cast<void>(std::fflush(stdout));
    }
  }
}

}  // namespace

// "terminal", "link" or "window" as the argument runs only that part; a
// second one names another teaser program for the terminal and link runs
// (an older build).
int main(int argc, char* argv[]) {
  std::string only = argc > 1 ? argv[1] : "";
  const char* program = argc > 2 ? argv[2] : TEASER_PROGRAM;
  if (only.empty()) BenchFrameCore();
  if (only.empty() || only == "terminal") BenchTerminal(program);
  if (only.empty() || only == "link") BenchLinks(program);
  if (only == "terminal" || only == "link") return 0;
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
