// Runs the real program: in a window on SDL's offscreen driver, and in a
// pseudo-terminal without any display.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vga_palette.h"

// Last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// The terminal's settings as `stty -g` gives them.
std::string SttySettings(const std::string& terminal) {
  std::string command = "stty -g < " + terminal;
  FILE* stty = popen(command.c_str(), "r");
  if (!stty) return "no stty";
  char line[1024] = {};
  std::string settings = fgets(line, sizeof line, stty) ? line : "";
  pclose(stty);
  return settings;
}

// A UTF-8 block element (U+2580-U+259F): a lit cell of the picture.
bool HasLitCell(std::string_view output) {
  for (size_t at = output.find("\xE2\x96"); at != std::string_view::npos && at + 2 < output.size();
       at = output.find("\xE2\x96", at + 1)) {
    auto third = static_cast<uint8_t>(output[at + 2]);
    if (third >= 0x80 && third <= 0x9F) return true;
  }
  return false;
}

using Environment = std::vector<std::pair<const char*, const char*>>;  // null value: unset

// The teaser in a pseudo-terminal of its own, without any display.
struct PtyTeaser {
  int Master = -1, Slave = -1;
  pid_t Child = -1;
  std::string Output, SlavePath, SettingsBefore;

  // `program`: what runs in the terminal instead of the teaser, with its arguments.
  explicit PtyTeaser(const Environment& environment = {}, std::vector<const char*> args = {}, int cols = 80,
                     int rows = 25, const std::vector<const char*>& program = {}) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    if (openpty(&Master, &Slave, nullptr, nullptr, &size) != 0) return;
    SlavePath = ttyname(Slave);
    SettingsBefore = SttySettings(SlavePath);
    args.insert(args.begin(), "teaser");
    if (!program.empty()) args = program;
    args.push_back(nullptr);
    Child = fork();
    if (Child == 0) {
      setsid();
      ioctl(Slave, TIOCSCTTY, 0);
      for (int fd : {0, 1, 2}) dup2(Slave, fd);
      close(Master);
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT's default
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "COLORTERM", "MM_CHARSET", "LC_ALL",
                               "LC_CTYPE", "TERM_PROGRAM", "VTE_VERSION", "KITTY_WINDOW_ID"}) {
        unsetenv(name);
      }
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      for (const auto& [name, value] : environment) value ? setenv(name, value, 1) : unsetenv(name);
      if (!program.empty()) {
        for (const auto& [name, value] :
             Environment{{"PS1", "$ "}, {"HISTFILE", "/dev/null"}, {"INPUTRC", "/dev/null"}})
          setenv(name, value, 1);
        execvp(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
      }
      execv(TEASER_PROGRAM, const_cast<char* const*>(args.data()));
      _exit(127);
    }
  }
  ~PtyTeaser() {
    if (Child > 0 && waitpid(Child, nullptr, WNOHANG) == 0) {
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
    }
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }

  // Reads until `done` holds for what came after `from`; false at the deadline.
  template <typename Condition>
  bool ReadUntil(size_t from, Condition done, seconds limit = 20s) {
    for (auto deadline = steady_clock::now() + limit; steady_clock::now() < deadline;) {
      if (done(std::string_view(Output).substr(std::min(from, Output.size())))) return true;
      ReadWaiting(Master, Output);
    }
    return false;
  }
  bool ReadUntilText(size_t from, std::string_view text) {
    return ReadUntil(from, [text](std::string_view got) { return got.find(text) != std::string_view::npos; });
  }
  bool ReadUntilPicture(size_t from) { return ReadUntil(from, HasLitCell); }

  // The raw wait status, reading all the while; -1 at the deadline.
  int WaitForStatus(seconds limit = 20s) {
    for (auto deadline = steady_clock::now() + limit; steady_clock::now() < deadline;) {
      int status;
      if (waitpid(Child, &status, WNOHANG) == Child) {
        Child = -1;
        for (size_t before = 0; before != Output.size();) {  // what is still in the pty
          before = Output.size();
          ReadWaiting(Master, Output);
        }
        return status;
      }
      ReadWaiting(Master, Output);
    }
    return -1;
  }
};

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
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) +
                                                        static_cast<ptrdiff_t>(y) * shot->pitch);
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

// A key in the terminal ends it and stays there for the next program.
TEST(TeaserProgram, EndingKeyStaysForTheNextProgram) {
  // Where a Wayland library probed for a display, it would complain of this.
  PtyTeaser teaser({{"XDG_RUNTIME_DIR", nullptr}});
  ASSERT_GT(teaser.Child, 0);
  ASSERT_TRUE(teaser.ReadUntilPicture(0)) << "no picture";
  ASSERT_EQ(write(teaser.Master, "q", 1), 1);
  int status = teaser.WaitForStatus();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string& output = teaser.Output;
  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  EXPECT_NE(output.find("\x1b[38;5;"), std::string::npos) << "no coloured frame";
  EXPECT_NE(output.rfind("\x1b[?1049l"), std::string::npos) << "screen not given back";
  EXPECT_GT(output.rfind("\x1b[?25h"), output.rfind("\x1b[?25l")) << "cursor left hidden";
  EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore);
  EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << "a library's message on the terminal";

  // The key is still in the terminal's input, unread.
  termios raw;
  tcgetattr(teaser.Slave, &raw);
  raw.c_lflag &= ~ICANON;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(teaser.Slave, TCSANOW, &raw);
  char left[8] = {};
  EXPECT_EQ(read(teaser.Slave, left, sizeof left), 1);
  EXPECT_EQ(left[0], 'q');
}

// Behind a link that passes 2,000 bytes a second, as a relay of a modem
// line does, a key ends the teaser at once, and what the link still had
// to pass goes with it: the modes and the screen are given back within
// the terminal's own buffer's time, not after seconds of stale frames.
TEST(TeaserProgram, KeyAnsweredAtOnceBehindASlowLink) {
  PtyTeaser teaser;
  ASSERT_GT(teaser.Child, 0);
  constexpr double Rate = 2000;
  double credit = 0;
  auto last = steady_clock::now();
  // Takes what the link passes until `done` holds; false at the deadline.
  auto relayUntil = [&](auto done, steady_clock::duration limit) {
    for (auto deadline = steady_clock::now() + limit; steady_clock::now() < deadline;) {
      if (done()) return true;
      const auto now = steady_clock::now();
      credit = std::min(credit + Rate * duration<double>(now - last).count(), 64.0);
      last = now;
      char chunk[64];
      pollfd p{teaser.Master, POLLIN, 0};
      if (credit >= 1 && poll(&p, 1, 5) > 0) {
        const ssize_t got = read(teaser.Master, chunk, static_cast<size_t>(credit));
        if (got > 0) {
          teaser.Output.append(chunk, static_cast<size_t>(got));
          credit -= static_cast<double>(got);
        }
      } else {
        usleep(5'000);
      }
    }
    return false;
  };
  // The first picture, when the link is many seconds behind: the teaser has
  // not measured it yet.
  ASSERT_TRUE(relayUntil([&] { return HasLitCell(teaser.Output); }, 30s)) << "no picture";
  const size_t keyAt = teaser.Output.size();
  ASSERT_EQ(write(teaser.Master, "q", 1), 1);
  int status = -1;
  const bool ended = relayUntil([&] { return waitpid(teaser.Child, &status, WNOHANG) == teaser.Child; }, 1s);
  ASSERT_TRUE(ended) << "still running a second after the key";
  teaser.Child = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore);
  // The terminal's own buffer of 4 KB still passes, two seconds' worth.
  EXPECT_TRUE(relayUntil([&] { return teaser.Output.find("\x1b[?1049l", keyAt) != std::string::npos; }, 4s))
      << "the screen not given back";
  EXPECT_TRUE(teaser.Output.ends_with("\x1b[0m\x1b[?25h\x1b[?1049l")) << "frames after the give-back";
}

// Every signal whose default would end the teaser ends it after the terminal
// is given back, and then as that signal's default does.
TEST(TeaserProgram, EndingSignalsGiveTheTerminalBackFirst) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal));
    PtyTeaser teaser;
    ASSERT_GT(teaser.Child, 0);
    ASSERT_TRUE(teaser.ReadUntilPicture(0)) << "no picture";
    kill(teaser.Child, signal);
    int status = teaser.WaitForStatus();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore);
    std::string_view output = teaser.Output;
    EXPECT_TRUE(output.ends_with("\x1b[0m\x1b[?25h\x1b[?1049l")) << "not given back last";
  }
}

// Process state letter from /proc: T once the teaser has stopped.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

bool WaitForState(pid_t pid, char state) {
  for (auto deadline = steady_clock::now() + 20s; steady_clock::now() < deadline; usleep(10'000)) {
    if (ProcessState(pid) == state) return true;
  }
  return false;
}

// The teaser leads a session of its own, as in a door's terminal or a tmux
// pane: a stop would hang it for good, so the stop key does nothing.
TEST(TeaserProgram, StopKeyWithoutAShellDoesNothing) {
  PtyTeaser teaser;
  ASSERT_GT(teaser.Child, 0);
  ASSERT_TRUE(teaser.ReadUntilPicture(0));
  ASSERT_EQ(write(teaser.Master, "\x1a", 1), 1);
  // Frames go on coming after it, and the terminal stays the teaser's.
  size_t before = teaser.Output.size();
  ASSERT_TRUE(teaser.ReadUntil(before, [](std::string_view got) { return got.size() > 20'000; }));
  EXPECT_NE(ProcessState(teaser.Child), 'T');
  EXPECT_EQ(teaser.Output.find("\x1b[?1049l"), std::string::npos);
  ASSERT_EQ(write(teaser.Master, "q", 1), 1);
  int status = teaser.WaitForStatus();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TeaserProgram, StoppedWithoutAWordItRedrawsOnceContinued) {
  PtyTeaser teaser;
  ASSERT_GT(teaser.Child, 0);
  ASSERT_TRUE(teaser.ReadUntilPicture(0));
  kill(teaser.Child, SIGSTOP);
  ASSERT_TRUE(WaitForState(teaser.Child, 'T')) << "not stopped";
  size_t before = teaser.Output.size();
  kill(teaser.Child, SIGCONT);
  ASSERT_TRUE(teaser.ReadUntilText(before, "\x1b[2J")) << "not laid out again";
  ASSERT_TRUE(teaser.ReadUntilPicture(before)) << "not redrawn";
  ASSERT_EQ(write(teaser.Master, "x", 1), 1);
  int status = teaser.WaitForStatus();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore);
}

// The process that `parent` runs now; -1 when none.
pid_t ChildOf(pid_t parent) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');
    int ppid = 0;
    char state = 0;
    if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == parent) {
      return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    }
  }
  return -1;
}

// An interactive bash with job control, in a pseudo-terminal of its own.
struct PtyShell : PtyTeaser {
  PtyShell() : PtyTeaser({}, {}, 80, 25, ShellArgs()) {}
  static std::vector<const char*> ShellArgs() { return {"bash", "--norc", "--noprofile", "-i"}; }
  bool Type(std::string_view line) {
    std::string bytes = std::string(line) + "\r";
    return write(Master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // One key, with no Enter, ends the teaser; the shell then reads the key.
  // True when the teaser ended with status 0.
  bool EndsWithAKey() {
    const size_t before = Output.size();
    if (write(Master, "x", 1) != 1 || !ReadUntilText(before, "$ x")) return false;
    return Type(
               "\x15"
               "echo EXIT=$((6*7+$?))") &&
           ReadUntilText(before, "EXIT=42");
  }
  // Whether the shell's job list comes to say the job stopped for the
  // terminal, asked once a second.
  bool JobStoppedForTheTerminal() {
    for (int asked = 0; asked < 20; ++asked) {
      const size_t from = Output.size();
      if (!Type("jobs -l")) return false;
      if (ReadUntil(
              from, [](std::string_view got) { return got.find("Stopped (tty output)") != got.npos; }, 1s))
        return true;
    }
    return false;
  }
};

TEST(TeaserProgram, StopKeyUnderAJobControlShellStopsUntilFg) {
  PtyShell shell;
  ASSERT_GT(shell.Child, 0);
  ASSERT_TRUE(shell.ReadUntilText(0, "$ "));
  ASSERT_TRUE(shell.Type(TEASER_PROGRAM));
  ASSERT_TRUE(shell.ReadUntilPicture(0));
  pid_t teaser = ChildOf(shell.Child);
  ASSERT_GT(teaser, 0);
  size_t before = shell.Output.size();
  ASSERT_EQ(write(shell.Master, "\x1a", 1), 1);
  ASSERT_TRUE(shell.ReadUntilText(before, "\x1b[?1049l")) << "not given back";
  ASSERT_TRUE(shell.ReadUntilText(before, "Stopped"));
  ASSERT_TRUE(WaitForState(teaser, 'T')) << "not stopped";

  before = shell.Output.size();
  ASSERT_TRUE(shell.Type("fg"));
  ASSERT_TRUE(shell.ReadUntilText(before, "\x1b[?1049h")) << "not taken again";
  ASSERT_TRUE(shell.ReadUntilPicture(before)) << "not redrawn";
  EXPECT_TRUE(shell.EndsWithAKey());
}

// A background job waits stopped until fg, as the shell's jobs do, without
// touching the terminal: started with &, and sent there with bg.
TEST(TeaserProgram, InTheBackgroundItWaitsStoppedUntilFg) {
  PtyShell shell;
  ASSERT_GT(shell.Child, 0);
  ASSERT_TRUE(shell.ReadUntilText(0, "$ "));
  ASSERT_TRUE(shell.Type(std::string(TEASER_PROGRAM) + " &"));
  pid_t teaser = -1;
  for (auto deadline = steady_clock::now() + 20s; teaser <= 0 && steady_clock::now() < deadline; usleep(10'000))
    teaser = ChildOf(shell.Child);
  ASSERT_GT(teaser, 0);
  ASSERT_TRUE(WaitForState(teaser, 'T')) << "not stopped";
  EXPECT_EQ(shell.Output.find("\x1b[?1049h"), std::string::npos) << "the terminal taken from the background";
  size_t before = shell.Output.size();
  ASSERT_TRUE(shell.Type("fg"));
  ASSERT_TRUE(shell.ReadUntilPicture(before)) << "not shown once in the foreground";
  // Once more in the background, after the stop key: bg lets it run into
  // its wait, where it stops for the terminal.
  ASSERT_EQ(write(shell.Master, "\x1a", 1), 1);
  ASSERT_TRUE(shell.ReadUntilText(before, "Stopped"));
  ASSERT_TRUE(shell.Type("bg"));
  ASSERT_TRUE(shell.JobStoppedForTheTerminal()) << shell.Output.substr(before);
  EXPECT_EQ(ProcessState(teaser), 'T');
  before = shell.Output.size();
  ASSERT_TRUE(shell.Type("fg"));
  ASSERT_TRUE(shell.ReadUntilPicture(before)) << "not shown once in the foreground again";
  EXPECT_TRUE(shell.EndsWithAKey());
}

// A background process group that no shell brings to the foreground: under
// timeout in a script it ends on timeout's signal; orphaned, it says so (a
// script's background job reads /dev/null unless told otherwise).
TEST(TeaserProgram, InABackgroundNoShellMindsItEnds) {
  const std::string teaser = TEASER_PROGRAM;
  struct Case {
    const char* Name;
    std::string Script, Expected;
  };
  const Case cases[] = {
      {"under timeout", "timeout 1 " + teaser + "; echo END=$?", "END=124"},
      {"orphaned",
       "(python3 -c 'import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])' " + teaser +
           " </dev/tty &); sleep 30",
       "teaser: is in the background of its terminal, where no shell can bring it to the foreground"},
      // A script's background job reads /dev/null: the same word as igmsetup's.
      {"orphaned, reading /dev/null",
       "(python3 -c 'import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])' " + teaser +
           " </dev/null &); sleep 30",
       "teaser: is in the background of its terminal, where no shell can bring it to the foreground"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PtyTeaser run({}, {}, 80, 25, {"sh", "-c", c.Script.c_str()});
    ASSERT_GT(run.Child, 0);
    EXPECT_TRUE(run.ReadUntilText(0, c.Expected)) << run.Output;
    EXPECT_EQ(run.Output.find("\x1b[?1049h"), std::string::npos) << "the terminal taken from the background";
  }
}

// A move with a count of 0 moves one place, as with no count.
bool HasZeroCountMove(std::string_view output) {
  for (size_t at = output.find("\x1b[0"); at != std::string_view::npos; at = output.find("\x1b[0", at + 1)) {
    if (at + 4 < output.size() && std::strchr("ABCDEFG", output[at + 4]) && output[at + 4] != '\0') return true;
  }
  return false;
}

// The terminal's characters and colours follow TERM, the locale and --charset.
TEST(TeaserProgram, CharsAndColoursFollowTermAndLocale) {
  struct Case {
    Environment Settings;
    std::vector<const char*> Args;
    bool Utf8Allowed, Colours256Allowed, HighBytes;
  };
  const Case cases[] = {
      // A code page 437 terminal: its own block characters, eight colours.
      {{{"TERM", "pc3"}, {"LANG", "C"}, {"MM_CHARSET", "CP437"}}, {}, false, false, true},
      // A BBS terminal shows the PC's font whatever the login's locale says, as igmsetup takes it.
      {{{"TERM", "pc3"}, {"LANG", "C.UTF-8"}}, {}, false, false, true},
      // As the manual page's example asks for it.
      {{{"TERM", "xterm-256color"}}, {"--charset=cp437", "--colors=16"}, false, false, true},
      // Nothing known of the character set: ASCII only.
      {{{"TERM", "xterm-256color"}, {"LANG", "C"}}, {}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Settings.front().second << " " << c.Settings.back().second << " "
                                    << (c.Args.empty() ? "" : c.Args[0]));
    PtyTeaser teaser(c.Settings, c.Args);
    ASSERT_GT(teaser.Child, 0);
    ASSERT_TRUE(teaser.ReadUntil(0, [](std::string_view got) { return got.size() > 20'000; })) << "too few frames";
    ASSERT_EQ(write(teaser.Master, "q", 1), 1);
    int status = teaser.WaitForStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string& output = teaser.Output;
    bool utf8 = false, high = false;
    for (size_t i = 0; i + 1 < output.size(); ++i) {
      auto lead = static_cast<uint8_t>(output[i]), next = static_cast<uint8_t>(output[i + 1]);
      high = high || lead >= 0x80;
      utf8 = utf8 || (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF);
    }
    if (!c.Utf8Allowed) {
      EXPECT_FALSE(utf8) << "a UTF-8 sequence";
    }
    if (!c.Colours256Allowed) {
      EXPECT_EQ(output.find("8;5;"), std::string::npos) << "a 256-colour sequence";
    }
    EXPECT_EQ(high, c.HighBytes);
    EXPECT_FALSE(HasZeroCountMove(output));
  }
}

// The block elements (U+2580-U+259F) in the output, by their last byte.
std::set<uint8_t> BlockElements(std::string_view output) {
  std::set<uint8_t> found;
  for (size_t at = output.find("\xE2\x96"); at != std::string_view::npos && at + 2 < output.size();
       at = output.find("\xE2\x96", at + 1)) {
    auto third = static_cast<uint8_t>(output[at + 2]);
    if (third >= 0x80 && third <= 0x9F) found.insert(third);
  }
  return found;
}

// By default only the half and full blocks, which every terminal font has;
// the quarter blocks where asked for or where the terminal draws them itself.
TEST(TeaserProgram, QuarterBlocksOnlyWhereTheyAreDrawn) {
  const std::set<uint8_t> halfAndFull = {0x80, 0x84, 0x88, 0x8C, 0x90};  // U+2580 U+2584 U+2588 U+258C U+2590
  struct Case {
    Environment Settings;
    std::vector<const char*> Args;
    bool Quadrants;
  };
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}}, {}, false},
      {{{"TERM", "xterm"}}, {}, false},
      {{{"TERM", "xterm-256color"}}, {"--graphics=quadrants"}, true},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7002"}}, {}, true},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "5003"}}, {}, false},
      // Code page 437 has none to show.
      {{{"TERM", "xterm-256color"}}, {"--graphics=quadrants", "--charset=cp437"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Settings.back().first << "=" << c.Settings.back().second << " "
                                    << (c.Args.empty() ? "" : c.Args[0]));
    PtyTeaser teaser(c.Settings, c.Args);
    ASSERT_GT(teaser.Child, 0);
    ASSERT_TRUE(teaser.ReadUntil(0, [](std::string_view got) { return got.size() > 40'000; })) << "too few frames";
    ASSERT_EQ(write(teaser.Master, "q", 1), 1);
    EXPECT_NE(teaser.WaitForStatus(), -1);
    const std::set<uint8_t> found = BlockElements(teaser.Output);
    bool quadrant = false;
    for (uint8_t each : found) quadrant = quadrant || !halfAndFull.count(each);
    EXPECT_EQ(quadrant, c.Quadrants);
    if (c.Args.size() < 2) {
      EXPECT_GE(found.size(), 3u) << "the picture's blocks";
    }
  }
}

// A terminal that cannot place the cursor is refused in one line.
TEST(TeaserProgram, UnfitTerminalRefusedInOneLine) {
  struct Case {
    const char* Term;
    std::string Line;
  };
  const Case cases[] = {
      {"dumb", "teaser: this terminal cannot place the cursor (TERM=dumb); set TERM to your terminal's type\r\n"},
      {nullptr, "teaser: TERM is not set; set TERM to your terminal's type\r\n"},
      {"", "teaser: TERM is not set; set TERM to your terminal's type\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term ? c.Term : "unset");
    PtyTeaser teaser(Environment{{"TERM", c.Term}});
    ASSERT_GT(teaser.Child, 0);
    int status = teaser.WaitForStatus();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(teaser.Output, c.Line);
    EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore);
  }
}

TEST(TeaserProgram, ResizedTerminalGetsThePictureCentredAgain) {
  PtyTeaser teaser;
  ASSERT_GT(teaser.Child, 0);
  ASSERT_TRUE(teaser.ReadUntilPicture(0));
  // 200 x 62 holds the whole screen, 166 cells wide: it starts at column 18.
  winsize larger{62, 200, 0, 0};
  size_t before = teaser.Output.size();
  ASSERT_EQ(ioctl(teaser.Master, TIOCSWINSZ, &larger), 0);
  EXPECT_TRUE(teaser.ReadUntil(before, [](std::string_view got) {
    size_t cleared = got.find("\x1b[2J");
    return cleared != std::string_view::npos && got.find(";18H", cleared) != std::string_view::npos;
  })) << "not laid out again";
  ASSERT_EQ(write(teaser.Master, "q", 1), 1);
  EXPECT_NE(teaser.WaitForStatus(), -1);
}

TEST(TeaserProgram, TerminalPicturesWhereChafasDatabaseKnowsThem) {
  struct Case {
    const char* Term;
    std::vector<const char*> Args;
    const char* Start;
  };
  const Case cases[] = {
      {"xterm-kitty", {}, "\x1b_G"},  // kitty's graphics protocol
      {"mlterm", {}, "\x1bP"},        // a sixel picture
      {"xterm-256color", {"--graphics=sixel"}, "\x1bP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term);
    PtyTeaser teaser({{"TERM", c.Term}}, c.Args);
    ASSERT_GT(teaser.Child, 0);
    EXPECT_TRUE(teaser.ReadUntilText(0, c.Start));
    ASSERT_EQ(write(teaser.Master, "q", 1), 1);
    int status = teaser.WaitForStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// Run with pipes, not a terminal, for standard output and error apart.
struct PipedRun {
  int WaitStatus = -1;
  std::string Out, Err;
};

PipedRun RunPiped(std::vector<const char*> args) {
  int out[2], err[2];
  PipedRun run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  args.insert(args.begin(), "teaser");
  args.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(TEASER_PROGRAM, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  for (auto [fd, text] : {std::pair{out[0], &run.Out}, std::pair{err[0], &run.Err}}) {
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text->append(chunk, static_cast<size_t>(got));
    close(fd);
  }
  waitpid(child, &run.WaitStatus, 0);
  return run;
}

TEST(TeaserProgram, NoDisplayAndNoTerminalIsOneLineAndExitOne) {
  PipedRun run = RunPiped({});
  ASSERT_TRUE(WIFEXITED(run.WaitStatus));
  EXPECT_EQ(WEXITSTATUS(run.WaitStatus), 1);
  EXPECT_EQ(run.Out, "") << "frames into a file";
  EXPECT_EQ(run.Err, "teaser: no display to open a window on, and no terminal to play in\n");
}

TEST(TeaserProgram, HelpVersionAndMistakesOnTheCommandLine) {
  struct Case {
    std::vector<const char*> Args;
    int Exit;
    std::string OutStart, Err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: teaser [OPTION]...\n", ""},
      {{"-h"}, 0, "Usage: teaser [OPTION]...\n", ""},
      {{"--version"}, 0, "teaser " TEASER_VERSION "\n", ""},
      {{"-V"}, 0, "teaser " TEASER_VERSION "\n", ""},
      {{"--bogus"}, 64, "", "teaser: unknown option '--bogus' (try 'teaser --help')\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    PipedRun run = RunPiped(c.Args);
    ASSERT_TRUE(WIFEXITED(run.WaitStatus));
    EXPECT_EQ(WEXITSTATUS(run.WaitStatus), c.Exit);
    EXPECT_TRUE(run.Out.starts_with(c.OutStart)) << run.Out;
    if (c.OutStart.empty()) {
      EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(run.Err, c.Err);
  }
}

TEST(TeaserProgram, HelpAndVersionLeaveTheTerminalAlone) {
  for (const char* option : {"--help", "--version"}) {
    PtyTeaser teaser({}, {option});
    ASSERT_GT(teaser.Child, 0);
    int status = teaser.WaitForStatus();
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    EXPECT_EQ(teaser.Output.find('\x1b'), std::string::npos) << option;
    EXPECT_NE(teaser.Output.find("teaser"), std::string::npos) << option;
    EXPECT_EQ(SttySettings(teaser.SlavePath), teaser.SettingsBefore) << option;
  }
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
    // Xvfb writes the number and then its line end in a second write, and
    // dies if the pipe has been closed in between: read up to the line end.
    std::string number;
    for (auto deadline = steady_clock::now() + 10s; number.find('\n') == std::string::npos;) {
      const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      pollfd p{ready[0], POLLIN, 0};
      char piece[16];
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      const ssize_t got = read(ready[0], piece, sizeof piece);
      if (got <= 0) break;
      number.append(piece, static_cast<size_t>(got));
    }
    if (number.find('\n') != std::string::npos) Display = ":" + number.substr(0, number.find('\n'));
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

// Stands in for a window manager: takes the requests that clients send to
// the X server's root window, among them those to go full screen and back.
struct WindowManagerStandIn {
  Display* X = nullptr;
  Atom State = 0, FullScreen = 0;

  explicit WindowManagerStandIn(const std::string& display) {
    X = XOpenDisplay(display.c_str());
    if (!X) return;
    XSelectInput(X, DefaultRootWindow(X), SubstructureRedirectMask);
    State = XInternAtom(X, "_NET_WM_STATE", False);
    FullScreen = XInternAtom(X, "_NET_WM_STATE_FULLSCREEN", False);
    XSync(X, False);
  }
  ~WindowManagerStandIn() {
    if (X) XCloseDisplay(X);
  }

  // Shows the windows that ask to be shown until one of them is full screen,
  // by its state when shown or by a request afterwards; false at the deadline.
  bool WindowShownFullScreen() {
    for (auto deadline = steady_clock::now() + 20s; steady_clock::now() < deadline;) {
      while (XPending(X)) {
        XEvent event;
        XNextEvent(X, &event);
        if (event.type == ClientMessage && event.xclient.message_type == State &&
            static_cast<Atom>(event.xclient.data.l[1]) == FullScreen && event.xclient.data.l[0] == 1) {
          return true;
        }
        if (event.type != MapRequest) continue;
        XMapWindow(X, event.xmaprequest.window);
        if (HasFullScreenState(event.xmaprequest.window)) return true;
      }
      pollfd p{ConnectionNumber(X), POLLIN, 0};
      poll(&p, 1, 50);
    }
    return false;
  }

  bool HasFullScreenState(Window window) {
    Atom type;
    int format;
    unsigned long count = 0, left;
    unsigned char* data = nullptr;
    bool full = false;
    if (XGetWindowProperty(X, window, State, 0, 16, False, XA_ATOM, &type, &format, &count, &left, &data) == Success &&
        data) {
      for (unsigned long i = 0; i < count; ++i) full = full || reinterpret_cast<Atom*>(data)[i] == FullScreen;
      XFree(data);
    }
    return full;
  }

  // The next full-screen request: 1 to go full screen, 0 to leave it, -1
  // if none came by the deadline.
  int NextFullScreenRequest() {
    for (auto deadline = steady_clock::now() + 20s; steady_clock::now() < deadline;) {
      while (XPending(X)) {
        XEvent event;
        XNextEvent(X, &event);
        const XClientMessageEvent& message = event.xclient;
        if (event.type == ClientMessage && message.message_type == State &&
            static_cast<Atom>(message.data.l[1]) == FullScreen) {
          return static_cast<int>(message.data.l[0]);
        }
      }
      pollfd p{ConnectionNumber(X), POLLIN, 0};
      poll(&p, 1, 50);
    }
    return -1;
  }
};

// libdbus, which SDL starts, keeps a buffer past SDL_Quit.
struct LeakSuppressions {
  fs::path Path = fs::temp_directory_path() / ("teaser_lsan_" + std::to_string(getpid()));
  LeakSuppressions() { std::ofstream(Path) << "leak:libdbus-1.so\n"; }
  ~LeakSuppressions() { fs::remove(Path); }
};

pid_t StartInWindow(const std::string& display, const LeakSuppressions& suppressions, const char* option) {
  pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.Path.string()).c_str(), 1);
    execl(TEASER_PROGRAM, "teaser", option, nullptr);
    _exit(127);
  }
  return child;
}

TEST(TeaserProgram, KeyInTheWindowEndsIt) {
  XServer x;
  ASSERT_FALSE(x.Display.empty()) << "Xvfb did not start";
  LeakSuppressions suppressions;
  pid_t child = StartInWindow(x.Display, suppressions, nullptr);
  EXPECT_EQ(RunXdotool(x.Display, "search --sync --name '^teaser$' windowfocus --sync"), 0);
  WindowManagerStandIn manager(x.Display);
  ASSERT_NE(manager.X, nullptr);
  // Shift alone is no key, as on the PC; F11 and Alt+Enter toggle full
  // screen. The teaser takes the keys in order: its request to go full
  // screen shows that Shift has been taken too, and did not end it.
  EXPECT_EQ(RunXdotool(x.Display, "key shift F11"), 0);
  EXPECT_EQ(manager.NextFullScreenRequest(), 1) << "F11";
  EXPECT_EQ(RunXdotool(x.Display, "key alt+Return"), 0);
  EXPECT_EQ(manager.NextFullScreenRequest(), 0) << "Alt+Enter";
  EXPECT_EQ(RunXdotool(x.Display, "key x"), 0);
  EXPECT_EQ(WaitForEnd(child, -1, nullptr, 20s), 0);
}

TEST(TeaserProgram, FullScreenOptionShowsTheWindowFullScreen) {
  XServer x;
  ASSERT_FALSE(x.Display.empty()) << "Xvfb did not start";
  WindowManagerStandIn manager(x.Display);
  ASSERT_NE(manager.X, nullptr);
  LeakSuppressions suppressions;
  pid_t child = StartInWindow(x.Display, suppressions, "--full-screen");
  EXPECT_TRUE(manager.WindowShownFullScreen());
  kill(child, SIGTERM);
  WaitForEnd(child, -1, nullptr, 20s);
}

}  // namespace
