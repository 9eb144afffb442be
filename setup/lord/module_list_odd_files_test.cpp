// Lord's files where they are not plain files in Lord's directory: a list
// behind a link, a link to nothing, a FIFO, /dev/zero, lines far longer
// than any line should be, and news on a disk that is full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lord/module_list_test_helpers.h"
#include "testing/screen_checks.h"

namespace {

namespace fs = std::filesystem;
using namespace module_list_test_helpers;

// Another file system where there is one, so that a rename from beside the
// link to its target would fail.
fs::path ElsewhereDir() {
  struct stat tmp, shm;
  char pattern[] = "/dev/shm/igmsetup-elsewhere-XXXXXX";
  if (stat("/tmp", &tmp) == 0 && stat("/dev/shm", &shm) == 0 && tmp.st_dev != shm.st_dev && mkdtemp(pattern))
    return pattern;
  char local[] = "/tmp/igmsetup-elsewhere-XXXXXX";
  std::printf("/dev/shm is no other file system here: the target is in another directory\n");
  return mkdtemp(local);
}

// Install and removal through a link into another file system: the copy is
// made beside the target, the link stays, nothing is left behind.
TEST(ModuleListOddFiles, ListBehindALinkToAnotherFileSystem) {
  const fs::path elsewhere = ElsewhereDir();
  const fs::path target = elsewhere / "3RDPARTY.DAT";
  for (char command : {'I', 'U'}) {
    SCOPED_TRACE(command);
    ProgramRun run;
    run.WriteFile("mod/TC.EXE", "");
    run.WriteFile(target, command == 'I' ? "OTHER\r\n" : "OTHER\r\n" + Entry);
    fs::create_directories(run.WorkDir() / "lord");
    fs::create_symlink(target, run.WorkDir() / "lord/3rdparty.dat");
    PrepareCommand(run, command, "lord", "mod");
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(TrimmedRow(run.Screen, 14), command == 'I' ? Installed : Removed);
    EXPECT_TRUE(fs::is_symlink(run.WorkDir() / "lord/3rdparty.dat"));
    EXPECT_EQ(run.ReadFile(target), command == 'I' ? "OTHER\r\n" + Entry : "OTHER\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(run.WorkDir() / "lord"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 1);
  }
  fs::remove_all(elsewhere);
}

// A list that cannot be read as a list stops as a list that cannot be
// opened does, and nothing changes: a link to a share that is not mounted
// (not "File not found.  Creating it."), a FIFO (no wait for a writer),
// /dev/zero (no endless line).
TEST(ModuleListOddFiles, UnreadableListsChangeNothing) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path& list)> Make;
    int InstallCode;
  };
  const Case cases[] = {
      {"a link to a share not mounted",
       [](const fs::path& list) { fs::create_symlink("/mnt/not-mounted/LORD/3RDPARTY.DAT", list); }, 3},
      {"a link to a missing file", [](const fs::path& list) { fs::create_symlink("gone.dat", list); }, 2},
      {"a FIFO", [](const fs::path& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); }, 5},
      {"a link to /dev/zero", [](const fs::path& list) { fs::create_symlink("/dev/zero", list); }, 5},
  };
  for (const Case& c : cases) {
    for (char command : {'I', 'U'}) {
      SCOPED_TRACE(std::string(c.Name) + ", " + command);
      ProgramRun run;
      run.WriteFile("mod/TC.EXE", "");
      run.WriteFile("lord/Lognow.txt", "n\r\n");
      const fs::path list = run.WorkDir() / "lord/3rdparty.dat";
      c.Make(list);
      const fs::file_type type = fs::symlink_status(list).type();
      PrepareCommand(run, command, "lord", "mod");
      if (command == 'I') {
        EXPECT_EQ(run.Run(), c.InstallCode);
        char report[64];
        static_cast<void>(std::snprintf(report, sizeof report, "Runtime error %03d at InstallModule.", c.InstallCode));
        EXPECT_NE(RowHolding(run.Screen, report), 0) << report;
      } else {
        EXPECT_EQ(run.Run(), 1);
        EXPECT_EQ(TrimmedRow(run.Screen, 12), Examining + "  Error deleting 3RDPARTY.DAT.");
      }
      EXPECT_FALSE(ScreenShows(run.Screen, "Creating it"));
      EXPECT_EQ(fs::symlink_status(list).type(), type);
      EXPECT_EQ(run.ReadFile("lord/Lognow.txt"), "n\r\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(run.WorkDir() / "lord"), {}), 2) << "a file was left";
    }
  }
}

// Another module's line of a megabyte, and one of exactly a piece and one
// of a piece and a byte, go through install and removal byte for byte,
// and such a line is never taken for the entry.
TEST(ModuleListOddFiles, VeryLongLinesGoThroughWhole) {
  const std::string huge(1 << 20, 'h');
  constexpr size_t Piece = size_t{64} * 1024;
  const std::string others = huge + "\r\n" + std::string(Piece, 'p') + "\r\n" + std::string(Piece, 'q') +
                             "mod\\TC.EXE *\r\n" + std::string(Piece + 1, 'r') + "\r\n";
  const std::string installed = Entry + others + Entry;
  for (char command : {'I', 'U'}) {
    SCOPED_TRACE(command);
    ProgramRun run;
    run.WriteFile("mod/TC.EXE", "");
    run.WriteFile("lord/3rdparty.dat", command == 'I' ? others : installed);
    PrepareCommand(run, command, "lord", "mod");
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(TrimmedRow(run.Screen, 14), command == 'I' ? Installed : Removed);
    EXPECT_TRUE(run.ReadFile("lord/3rdparty.dat") == (command == 'I' ? others + Entry : others));
  }
}

// On a disk that fills up in the middle of the news (a file-size limit
// makes the write short), the news are as they were, end mark and all,
// and the screen says nothing of it.
TEST(ModuleListOddFiles, NewsWrittenWholeOrNotAtAll) {
  const std::string oldNews = std::string(300, 'o') + "\r\n\x1a";
  ProgramRun run;
  run.WriteFile("mod/TC.EXE", "");
  run.WriteFile("lord/Lognow.txt", oldNews);
  PrepareCommand(run, 'I', "lord", "mod");
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  const rlimit small = {oldNews.size() + 20, old.rlim_max};
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const int code = run.Run();
  setrlimit(RLIMIT_FSIZE, &old);
  static_cast<void>(signal(SIGXFSZ, previous));
  EXPECT_EQ(code, ScriptExhausted);
  EXPECT_EQ(TrimmedRow(run.Screen, 14), Installed);
  EXPECT_EQ(TrimmedRow(run.Screen, 15), "");
  EXPECT_EQ(TrimmedRow(run.Screen, 16), Prompt);
  EXPECT_EQ(run.ReadFile("lord/3rdparty.dat"), Entry);
  EXPECT_EQ(run.ReadFile("lord/Lognow.txt"), oldNews);
}

}  // namespace
