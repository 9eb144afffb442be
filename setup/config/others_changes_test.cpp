// A save of either screen reads its file again and writes only what the
// screen has changed since it last read or wrote the file: what another
// program (a script's igmsetup set) has changed meanwhile stays, and the
// screen shows it from then on. Where both changed a setting, the last
// writer wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "config/module_config.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

// 22 lines: horse-cost (line 3) 100, inn-cost (line 19) 19, the rest their
// line number.
std::vector<std::string> Config(const std::map<int, std::string>& changed = {}) {
  std::vector<std::string> lines = {"C:\\LORD\\", "C:\\TC\\"};
  for (int line = 3; line <= 22; ++line) lines.push_back(std::to_string(line));
  lines[2] = "100";
  for (const auto& [line, value] : changed) lines[line - 1] = value;
  return lines;
}

std::vector<std::string> Bank(const std::map<int, std::string>& changed = {}) {
  std::vector<std::string> lines = {"1", "2", "3", "4", "5", "6"};
  for (const auto& [line, value] : changed) lines[line - 1] = value;
  return lines;
}

// Another program replaces the file, as igmsetup set does.
void WrittenElsewhere(const ProgramRun& run, const std::string& name, const std::vector<std::string>& lines) {
  run.WriteFile(name + ".other", DosLines(lines));
  std::filesystem::rename(run.WorkDir() / (name + ".other"), run.WorkDir() / name);
}

// An item of the options screen typed anew: its old text erased first.
MemoryDisplay& Retype(MemoryDisplay& screen, char item, const std::string& text) {
  screen.Type(std::string(1, item));
  for (int i = 0; i < 12; ++i) screen.Key(Backspace);
  return screen.Type(text).Key(Enter);
}

constexpr int InnRow = 15, ValueCol = 34;

// The value shown on a row of the options screen's left column.
std::string Shown(const MemoryDisplay& screen, int row, int col = ValueCol) {
  std::string text = screen.TextAt(col, row, 12);
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(OthersChanges, OptionsScreenKeepsThemAndShowsThem) {
  struct Case {
    const char* Name;
    std::function<void(ProgramRun&)> Keys;  // from the options screen on
    std::vector<std::string> Saved;
    std::string InnShown;  // after the last save
  };
  const Case cases[] = {
      {"another program's change and the screen's both stay",
       [](ProgramRun& run) {
         run.Screen.Then([&] { WrittenElsewhere(run, "TC.Cfg", Config({{19, "77"}})); });
         Retype(run.Screen, 'C', "2500");
       },
       Config({{3, "2500"}, {19, "77"}}), "77"},
      {"both changed inn-cost: the screen wrote last and wins",
       [](ProgramRun& run) {
         run.Screen.Then([&] { WrittenElsewhere(run, "TC.Cfg", Config({{19, "77"}, {20, "88"}})); });
         Retype(run.Screen, 'I', "5");
       },
       Config({{19, "5"}, {20, "88"}}), "5"},
      {"a change after the screen's own save of that setting wins over it",
       [](ProgramRun& run) {
         Retype(run.Screen, 'I', "5");
         run.Screen.Then([&] { WrittenElsewhere(run, "TC.Cfg", Config({{19, "77"}})); });
         Retype(run.Screen, 'C', "2500");
       },
       Config({{3, "2500"}, {19, "77"}}), "77"},
      {"0 without a change writes the file as it is now",
       [](ProgramRun& run) {
         run.Screen.Then([&] { WrittenElsewhere(run, "TC.Cfg", Config({{19, "77"}})); });
         run.Screen.Type("0C");  // the notice comes once a run
       },
       Config({{19, "77"}}), "77"},
      {"a file removed meanwhile is written again from the screen",
       [](ProgramRun& run) {
         run.Screen.Then([&] { std::filesystem::remove(run.WorkDir() / "TC.Cfg"); });
         Retype(run.Screen, 'C', "2500");
       },
       Config({{3, "2500"}}), "19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", DosLines(Config()));
    run.Screen.Type("C").Key(Enter);
    c.Keys(run);
    run.Screen.Then([&] { EXPECT_EQ(Shown(run.Screen, InnRow), c.InnShown); });
    EXPECT_EQ(run.Run(), ScriptExhausted);
    EXPECT_EQ(SplitDosLines(run.ReadFile("TC.Cfg")), c.Saved);
  }
}

TEST(OthersChanges, BankScreenKeepsThemAndShowsThem) {
  ProgramRun run;
  run.WriteFile("tcbank.cfg", DosLines(Bank()));
  run.Screen.Type("B")
      .Then([&] {
        WrittenElsewhere(run, "tcbank.cfg", Bank({{1, "88"}, {3, "33"}}));
      })
      .Type("B")
      .Key(Backspace)
      .Type("7")
      .Key(Enter)
      .Then([&] {
        EXPECT_EQ(Shown(run.Screen, 4, 50), "88");
        EXPECT_EQ(Shown(run.Screen, 5, 50), "7");
        EXPECT_EQ(Shown(run.Screen, 6, 50), "33");
        EXPECT_EQ(SplitDosLines(run.ReadFile("tcbank.cfg")), Bank({{1, "88"}, {2, "7"}, {3, "33"}}));
      })
      // Changed by both: the screen's change, the later one, stays.
      .Then([&] {
        WrittenElsewhere(run, "tcbank.cfg", Bank({{1, "88"}, {2, "7"}, {3, "44"}}));
      })
      .Type("C")
      .Key(Backspace)
      .Key(Backspace)
      .Type("9")
      .Key(Enter)
      .Then([&] {
        WrittenElsewhere(run, "tcbank.cfg", Bank({{1, "99"}, {2, "7"}, {3, "9"}}));
      })
      .Type("0");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(SplitDosLines(run.ReadFile("tcbank.cfg")), Bank({{1, "99"}, {2, "7"}, {3, "9"}}));
}

// Without another writer every save is what it always was: a value read
// with spaces around it is written trimmed but kept as read in the record
// until it is edited, through any number of saves.
TEST(OthersChanges, WithoutAnotherWriterTheRecordKeepsItsText) {
  ProgramRun run;
  run.WriteFile("TC.Cfg", DosLines(Config({{19, " 1000 "}})));
  run.Screen.Type("C").Key(Enter);
  Retype(run.Screen, 'C', "1");
  Retype(run.Screen, 'D', "2");
  run.Screen.Then([&] { EXPECT_EQ(ModuleConfig.InnCost, " 1000 "); });
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(SplitDosLines(run.ReadFile("TC.Cfg")), Config({{3, "1"}, {5, "2"}, {19, "1000"}}));
}

// Started from another directory the screen shows the program's TC.Cfg
// and its first save writes those values, with the change, here.
TEST(OthersChanges, FirstSaveElsewhereTakesTheProgramsFile) {
  ProgramRun run;
  run.WriteFile(run.ProgramDir() / "TC.Cfg", DosLines(Config()));
  run.StartFrom("elsewhere");
  run.WriteFile("TC.Cfg", DosLines(Config({{19, "old copy"}})));
  run.Screen.Type("C").Key(Enter);
  Retype(run.Screen, 'C', "2500");
  EXPECT_EQ(run.Run(), ScriptExhausted);
  EXPECT_EQ(SplitDosLines(run.ReadFile("TC.Cfg")), Config({{3, "2500"}}));
  EXPECT_EQ(SplitDosLines(run.ReadFile(run.ProgramDir() / "TC.Cfg")), Config());
}

}  // namespace
