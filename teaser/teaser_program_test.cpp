// Runs the real program: in a window on SDL's offscreen driver, and in a
// pseudo-terminal without any display.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "vga_palette.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Takes what the program wrote, waiting up to 20 ms for it.
void ReadWaiting(int fd, std::string& output) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 20) <= 0) return;
  char chunk[65536];
  ssize_t got = read(fd, chunk, sizeof chunk);
  if (got > 0) output.append(chunk, static_cast<size_t>(got));
}

void DrainFor(int fd, std::string& output, milliseconds time) {
  for (auto until = steady_clock::now() + time; steady_clock::now() < until;) ReadWaiting(fd, output);
}

// Waits for the child to end, taking what it writes to `outputFd` if there
// is one; the exit code, or -1 if it had to be killed.
int WaitForEnd(pid_t child, int outputFd, std::string* output, seconds limit) {
  for (auto deadline = steady_clock::now() + limit; steady_clock::now() < deadline;) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (outputFd < 0) {
      usleep(20'000);
    } else {
      ReadWaiting(outputFd, *output);
    }
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(TeaserProgram, WindowShowsTheBandAtTheTopRight) {
  fs::path picture = fs::temp_directory_path() / ("teaser_picture_" + std::to_string(getpid()) + ".bmp");
  pid_t child = fork();
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL's own software renderer: GL through EGL would load the system's GL
    // libraries, which the leak checker of a sanitizer build holds against us.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("TEASER_PICTURE_FILE", picture.c_str(), 1);
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    execl(TEASER_PROGRAM, "teaser", nullptr);
    _exit(127);
  }
  ASSERT_EQ(WaitForEnd(child, -1, nullptr, 30s), 0);
  SDL_Surface* loaded = SDL_LoadBMP(picture.c_str());
  ASSERT_NE(loaded, nullptr) << SDL_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  fs::remove(picture);
  ASSERT_NE(shot, nullptr);
  // 640 x 480: the 320 x 200 screen doubled across and 2.4 times down.
  ASSERT_EQ(shot->w, 640);
  ASSERT_EQ(shot->h, 480);

  auto palette = ArgbPalette();
  int lit = 0, minX = shot->w, maxY = 0;
  for (int y = 0; y < shot->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < shot->w; ++x) {
      uint32_t colour = row[x] | 0xFF000000;
      if (colour == 0xFF000000) continue;
      ++lit;
      minX = std::min(minX, x);
      maxY = std::max(maxY, y);
      bool rainbow = false;
      for (int i = 32; i <= 113; ++i) rainbow = rainbow || palette[i] == colour;
      ASSERT_TRUE(rainbow) << std::hex << colour << " at " << std::dec << x << "," << y;
    }
  }
  SDL_FreeSurface(shot);
  // About one second of frames: some 70 columns of text at the right, inside
  // the band that never reaches below screen row 78 (picture row 190).
  EXPECT_GT(lit, 500);
  EXPECT_GE(minX, 2 * (320 - 90));
  EXPECT_LT(maxY, 190);
}

TEST(TeaserProgram, KeyInTheTerminalEndsItAndStaysThereForTheNextProgram) {
  int master, slave;
  winsize size{24, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios before;
  tcgetattr(slave, &before);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {0, 1, 2}) dup2(slave, fd);
    close(master);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "COLORTERM"}) unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    execl(TEASER_PROGRAM, "teaser", nullptr);
    _exit(127);
  }
  std::string output;
  DrainFor(master, output, 1500ms);
  ASSERT_EQ(write(master, "q", 1), 1);
  int code = WaitForEnd(child, master, &output, 10s);
  DrainFor(master, output, 100ms);
  EXPECT_EQ(code, 0);

  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  EXPECT_NE(output.find("\x1b[38;5;"), std::string::npos) << "no coloured frame";
  EXPECT_NE(output.rfind("\x1b[?1049l"), std::string::npos) << "screen not given back";
  EXPECT_GT(output.rfind("\x1b[?25h"), output.rfind("\x1b[?25l")) << "cursor left hidden";

  termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  // The key is still in the terminal's input, unread.
  termios raw = after;
  raw.c_lflag &= ~ICANON;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(slave, TCSANOW, &raw);
  char left[8] = {};
  EXPECT_EQ(read(slave, left, sizeof left), 1);
  EXPECT_EQ(left[0], 'q');
  close(master);
  close(slave);
}

// An X server of its own, on a display number that Xvfb picks.
struct XServer {
  pid_t Pid = -1;
  std::string Display;

  XServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      close(ready[0]);
      std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(ready[1]);
    char number[16] = {};
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, 10'000) > 0 && read(ready[0], number, sizeof number - 1) > 0) {
      Display = std::string(":").append(number, strcspn(number, "\n"));
    }
    close(ready[0]);
  }
  ~XServer() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
  }
};

int RunXdotool(const std::string& display, const char* commands) {
  std::string line = "DISPLAY=" + display + " xdotool " + commands + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

TEST(TeaserProgram, KeyInTheWindowEndsIt) {
  XServer x;
  ASSERT_FALSE(x.Display.empty()) << "Xvfb did not start";
  // libdbus, which SDL starts, keeps a buffer past SDL_Quit.
  fs::path suppressions = fs::temp_directory_path() / ("teaser_lsan_" + std::to_string(getpid()));
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", x.Display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
    execl(TEASER_PROGRAM, "teaser", nullptr);
    _exit(127);
  }
  EXPECT_EQ(RunXdotool(x.Display, "search --sync --name '^teaser$' windowfocus --sync"), 0);
  usleep(300'000);
  // Shift alone is no key, as on the PC; the next one is.
  EXPECT_EQ(RunXdotool(x.Display, "key shift"), 0);
  usleep(500'000);
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "ended by Shift alone";
  EXPECT_EQ(RunXdotool(x.Display, "key x"), 0);
  EXPECT_EQ(WaitForEnd(child, -1, nullptr, 10s), 0);
  fs::remove(suppressions);
}

}  // namespace
