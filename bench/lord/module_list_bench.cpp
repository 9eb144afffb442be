// Install and removal on Lord's module list of 1,000, 10,000 and 100,000
// lines, against grep -vxF doing the same removal on the same file.
// Prints the median time of each; the wait of 1500 ms costs nothing here,
// since the console runs on the memory display's virtual clock.
//
// Usage: module_list_bench [directory]   (default: the system's temp dir)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/module_config.h"
#include "config/module_names.h"
#include "console/console.h"
#include "console/memory_display.h"
#include "console/program_end.h"
#include "lord/module_list.h"

extern char** environ;

namespace {

constexpr int Rounds = 9;

std::string OtherModules(int lines) {
  std::string list;
  char line[64];
  for (int i = 0; i < lines / 2; ++i) {
    std::snprintf(line, sizeof line, "C:\\IGM%06d\\GAME.EXE *\r\n`%dModule number %d\r\n", i, i % 10, i);
    list += line;
  }
  return list;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void RunGrep(const std::filesystem::path& patterns, const std::filesystem::path& list,
             const std::filesystem::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string p = patterns.string(), l = list.string();
  char* argv[] = {const_cast<char*>("grep"), const_cast<char*>("-vxFf"), const_cast<char*>(p.c_str()),
                  const_cast<char*>(l.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

void Measure(const std::filesystem::path& dir, int lines) {
  const std::string without = OtherModules(lines);
  const std::string with = without + "mod\\" + std::string(ModuleCommand) + "\r\n" + DisplayName + "\r\n";
  const auto list = dir / "lord/3rdparty.dat";
  // grep sees the carriage returns as part of the lines.
  WriteBytes(dir / "patterns", "mod\\" + std::string(ModuleCommand) + "\r\n" + DisplayName + "\r\n");

  std::vector<double> install, remove, grep;
  WriteBytes(list, without);
  for (int round = 0; round < Rounds; ++round) {
    install.push_back(MillisecondsOf([] { InstallModule(ModuleCommand, DisplayName); }));
    remove.push_back(MillisecondsOf([] { RemoveModule(ModuleCommand, DisplayName); }));
  }
  std::ifstream in(list, std::ios::binary);
  const bool sound = std::string(std::istreambuf_iterator<char>(in), {}) == without;
  WriteBytes(list, with);
  for (int round = 0; round < Rounds; ++round)
    grep.push_back(MillisecondsOf([&] { RunGrep(dir / "patterns", list, dir / "grep.out"); }));

  const double i = Median(install), r = Median(remove), g = Median(grep);
  std::printf(
      "%7d lines %8zu bytes  install %8.3f ms (%5.1f ns/line)  remove %8.3f ms (%5.1f ns/line)  "
      "grep -vxF %8.3f ms  remove/grep %4.2f%s\n",
      lines, with.size(), i, i * 1e6 / lines, r, r * 1e6 / lines, g, r / g, sound ? "" : "  LIST WRONG");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const auto dir = base / ("module-list-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "lord");
  std::filesystem::create_directories(dir / "mod");
  WriteBytes(dir / "mod/TC.EXE", "");
  std::filesystem::current_path(dir);
  std::printf("in %s, median of %d rounds\n", dir.c_str(), Rounds);

  MemoryDisplay screen;
  const int code = RunWithExitSteps([&] {
    ConsoleStart(screen);
    ModuleConfig.RedDragonDir = "lord";
    ModuleConfig.ModuleDir = "mod";
    for (int lines : {1000, 10000, 100000}) Measure(dir, lines);
  });
  std::filesystem::current_path(base);
  std::filesystem::remove_all(dir);
  return code;
}
