// `igmsetup install` and `igmsetup uninstall` on Lord's module list of
// 10,000 to 10,000,000 lines, as whole processes, against the floor of the
// same work, `cp` of the list and `sync` of the copy, and against
// `grep -vxF` and `sed -i` doing the removal on the same list. igmsetup
// flushes the new list to disk before it renames it, so grep's output and
// sed's file are flushed too (`sync FILE`), and each tool's time is that
// of its processes together. The rename over the list frees the old list,
// which cp and sync do not: the `mv` of the copy over the list shows that
// part apart (on a disk mounted with online discard it waits for the disk
// to discard the old list), and cp + sync + mv is the same replacement made
// by hand. The file system and its options are printed. The page cache is
// warm; the rounds run the tools in turn, so that other work on the machine
// meets all of them alike, and each figure is the median of the rounds:
// enough of them that two runs agree within a tenth of a ratio. Beside the
// wall times the processor times (user + system of the processes) show
// what the work costs apart from waits for the disk.
//
// Usage: module_list_bench [directory [most lines]]
//        (default: the system's temp dir, 10000000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/module_config.h"
#include "config/module_names.h"
#include "frame/text_helpers.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Small lists take milliseconds, where a process's start varies most: more
// rounds for them.
int RoundsFor(long lines) { return lines >= 10'000'000 ? 21 : lines >= 1'000'000 ? 61 : 101; }

std::string OtherModules(long lines) {
  std::string list;
  char line[96];
  for (long i = 0; i < lines / 2; ++i) {
    static_cast<void>(
        std::snprintf(line, sizeof line, "C:\\IGM%07ld\\GAME.EXE *\r\n`%ldModule number %ld\r\n", i, i % 10, i));
    list += line;
  }
  return list;
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Run {
  double Ms = 0, CpuMs = 0;
  bool Ok = true;  // every process ended with 0
};

double MsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Runs the program with its standard output going to out (or nowhere) and
// waits for it.
void Spawn(Run& run, std::vector<std::string> args, const fs::path& out = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int status = -1;
  rusage usage = {};
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) wait4(pid, &status, 0, &usage);
  run.Ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.CpuMs += MsOf(usage.ru_utime) + MsOf(usage.ru_stime);
  run.Ok = run.Ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::vector<double> Ms, CpuMs;
  bool Ok = true;
  void Add(const Run& run) {
    Ms.push_back(run.Ms);
    CpuMs.push_back(run.CpuMs);
    Ok = Ok && run.Ok;
  }
  double Median() const { return MedianOf(Ms); }
  double CpuMedian() const { return MedianOf(CpuMs); }
};

struct Bench {
  fs::path Dir, Program, Lord;
};

Run Igmsetup(const Bench& bench, const char* command) {
  Run run;
  Spawn(run, {bench.Program.string(), command});
  return run;
}

// A child's peak resident size counts the memory of the process it was
// started from, which holds the lists here: the peak comes from a fresh
// start of this program that only runs the command (PeakOf).
long PeakKbOf(const Bench& bench, const char* command) {
  Run run;
  const fs::path out = bench.Dir / "peak";
  Spawn(run, {"/proc/self/exe", "--peak", bench.Program.string(), command}, out);
  long kb = 0;
  std::ifstream(out) >> kb;
  return kb;
}

// Runs the command and prints its peak resident size in KB.
int PeakOf(char** argv) {
  pid_t pid;
  int status = -1;
  rusage usage = {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return 127;
  wait4(pid, &status, 0, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The file system that holds dir and its mount options, from the longest
// mount point that dir lies under: whether the disk discards freed blocks
// at once ("discard") tells much of what the rename costs.
std::string FileSystemOf(const fs::path& dir) {
  std::ifstream mounts("/proc/self/mounts");
  std::string device, point, type, options, rest, found = "unknown";
  size_t longest = 0;
  const std::string path = fs::canonical(dir).string() + "/";
  while (mounts >> device >> point >> type >> options && std::getline(mounts, rest)) {
    const std::string prefix = point == "/" ? point : point + "/";
    if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= longest) {
      longest = prefix.size();
      found = type;
      found.append(" (").append(options).append(")");
    }
  }
  return found;
}

void Measure(const Bench& bench, long lines) {
  // The module directory is a Linux path: joined with a slash, as install joins it.
  const std::string entry = WithBackslash((bench.Dir / "mod").string()) + ModuleCommand + "\r\n" + DisplayName + "\r\n";
  const std::string without = OtherModules(lines), with = without + entry;
  const fs::path list = bench.Lord / "3rdparty.dat", copy = bench.Dir / "copy.dat", grepOut = bench.Dir / "grep.out",
                 sedList = bench.Dir / "sed.dat", patterns = bench.Dir / "patterns";
  WriteBytes(list, without);
  WriteBytes(sedList, with);
  // grep and sed see the carriage returns as part of the lines.
  WriteBytes(patterns, entry);
  std::string sedScript = "/^";
  for (char c : entry.substr(0, entry.find('\r')))
    sedScript += std::string(c == '\\' || c == '/' || c == '.' || c == '*', '\\') + c;
  sedScript += "\r$/,+1d";
  Run flushed;
  Spawn(flushed, {"sync", list.string(), sedList.string()});

  Figures floor, rename, byHand, install, already, uninstall, grep, sed;
  bool listsRight = true;
  for (int round = 0; round < RoundsFor(lines); ++round) {
    Run cp;
    Spawn(cp, {"cp", list.string(), copy.string()});
    Spawn(cp, {"sync", copy.string()});
    floor.Add(cp);
    Run mv;
    Spawn(mv, {"mv", copy.string(), list.string()});
    rename.Add(mv);
    byHand.Add({cp.Ms + mv.Ms, cp.CpuMs + mv.CpuMs, cp.Ok && mv.Ok});

    install.Add(Igmsetup(bench, "install"));
    if (round == 0) listsRight = listsRight && ReadBytes(list) == with;
    already.Add(Igmsetup(bench, "install"));

    Run g;
    Spawn(g, {"grep", "-vxFf", patterns.string(), list.string()}, grepOut);
    Spawn(g, {"sync", grepOut.string()});
    grep.Add(g);
    fs::remove(grepOut);

    uninstall.Add(Igmsetup(bench, "uninstall"));

    Run s;
    Spawn(s, {"sed", "-i", "-e", sedScript, sedList.string()});
    Spawn(s, {"sync", sedList.string()});
    sed.Add(s);
  }
  listsRight = listsRight && ReadBytes(list) == without && ReadBytes(sedList) == without;
  const long peakKb = std::max({PeakKbOf(bench, "install"), PeakKbOf(bench, "install"), PeakKbOf(bench, "uninstall")});

  const double f = floor.Median(), m = rename.Median(), h = byHand.Median(), i = install.Median(), a = already.Median(),
               u = uninstall.Median(), g = grep.Median(), s = sed.Median();
  const bool ok = listsRight && floor.Ok && rename.Ok && install.Ok && already.Ok && uninstall.Ok && sed.Ok;
  std::printf("%9ld %8.1f %9.1f %7.1f %9.1f %5.2f %5.2f %9.1f %5.2f %9.1f %5.2f %5.2f %9.1f %5.2f %9.1f %5.2f %7ld%s\n",
              lines, static_cast<double>(with.size()) / 1e6, f, m, i, i / f, i / h, a, a / f, u, u / f, u / h, g, u / g,
              s, u / s, peakKb, ok ? "" : "  WRONG");
  std::printf("%9s %8s %9.1f %7.1f %9.1f %5.2f %5.2f %9.1f %5.2f %9.1f %5.2f %5.2f %9.1f %5.2f %9.1f %5.2f\n", "cpu",
              "", floor.CpuMedian(), rename.CpuMedian(), install.CpuMedian(), install.CpuMedian() / floor.CpuMedian(),
              install.CpuMedian() / byHand.CpuMedian(), already.CpuMedian(), already.CpuMedian() / floor.CpuMedian(),
              uninstall.CpuMedian(), uninstall.CpuMedian() / floor.CpuMedian(),
              uninstall.CpuMedian() / byHand.CpuMedian(), grep.CpuMedian(), uninstall.CpuMedian() / grep.CpuMedian(),
              sed.CpuMedian(), uninstall.CpuMedian() / sed.CpuMedian());
  static_cast<void>(std::fflush(stdout));
  fs::remove(sedList);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--peak") return PeakOf(argv + 2);
  const fs::path base = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  const long mostLines = argc > 2 ? std::atol(argv[2]) : 10'000'000;
  Bench bench;
  bench.Dir = fs::absolute(base / ("module-list-bench-" + std::to_string(getpid())));
  bench.Lord = bench.Dir / "lord";
  fs::create_directories(bench.Lord);
  fs::create_directories(bench.Dir / "mod");
  fs::create_directories(bench.Dir / "prog");
  WriteBytes(bench.Dir / "mod/TC.EXE", "");
  // The program reads TC.Cfg beside itself; uninstall looks for it in the
  // current directory too.
  bench.Program = bench.Dir / "prog/igmsetup";
  fs::copy_file(IGMSETUP_PROGRAM, bench.Program);
  std::string config = bench.Lord.string() + "\r\n" + (bench.Dir / "mod").string() + "\r\n";
  for (size_t line = 3; line <= ModuleConfigLines().size(); ++line) config += "0\r\n";
  WriteBytes(bench.Dir / "prog/TC.Cfg", config);
  fs::current_path(bench.Dir / "prog");
  std::printf(
      "in %s, whole processes, median of %d rounds (%d and %d below 10,000,000 lines), times in ms (each size's second "
      "row: processor\n"
      "time, user + system); x: to cp+sync (goal: install and uninstall at most 1.3x, already at most\n"
      "0.35x); mv: the copy renamed over the list, which frees the old list as every replacement does\n"
      "(cp+sync does not; on a disk mounted with online discard the freeing waits for the discard);\n"
      "+mv: to cp+sync+mv, the same replacement by hand; already: install when the entry is there; u/:\n"
      "uninstall to grep or sed\n",
      bench.Dir.c_str(), RoundsFor(10'000'000), RoundsFor(1'000'000), RoundsFor(10'000));
  std::printf("file system: %s\n", FileSystemOf(bench.Dir).c_str());
  std::printf("%9s %8s %9s %7s %9s %5s %5s %9s %5s %9s %5s %5s %9s %5s %9s %5s %7s\n", "lines", "MB", "cp+sync", "mv",
              "install", "x", "+mv", "already", "x", "uninstall", "x", "+mv", "grep -vxF", "u/", "sed -i", "u/",
              "peak KB");
  for (long lines = 10'000; lines <= mostLines; lines *= 10) Measure(bench, lines);
  fs::current_path(base);
  fs::remove_all(bench.Dir);
  return 0;
}
