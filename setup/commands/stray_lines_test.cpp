// A configuration file of another shape than its own (a stray line after
// the last, one missing, a carriage return alone at the end) loses no value
// through show, set or either screen's save.
#include <gtest/gtest.h>

#include <functional>

#include "commands/command_test_helpers.h"
#include "commands/commands.h"
#include "commands/settings.h"
#include "testing/screen_checks.h"

namespace {

using namespace command_test_helpers;

// Counts up from first, so Numbered(3, 20) gives "3" to "22" and Numbered(101, 6) gives "101" to
// "106".
std::vector<std::string> Numbered(int first, int count) {
  std::vector<std::string> lines;
  for (int n = first; n < first + count; ++n) lines.push_back(std::to_string(n));
  return lines;
}

// The first count entries; count must not be greater than the size of lines, or the end iterator
// lies past the vector.
std::vector<std::string> Head(const std::vector<std::string>& lines, size_t count) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count)};
}

struct Shape {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Values;  // the fields as read, in line order
};

// The shapes of a file whose own length is lines, holding values.
std::vector<Shape> Shapes(const std::vector<std::string>& values) {
  // At least one value is needed, since lines - 1 would wrap around for an empty vector.
  const size_t lines = values.size();
  std::vector<std::string> shorter = Head(values, lines - 1);
  std::vector<std::string> shorterRead = shorter;
  // A line past the end of the file reads as empty, so the missing last value is expected as ""
  // and the list keeps its full length.
  shorterRead.push_back("");
  return {
      {"one more line", DosLines(values) + "\r\n", values},
      {"one more line with text", DosLines(values) + "stray\r\n", values},
      {"two more lines", DosLines(values) + "x\r\ny\r\n", values},
      {"one line fewer", DosLines(shorter), shorterRead},
      {"a carriage return alone after the last line", DosLines(values) + "\r", values},
      {"the last line ended by a carriage return alone", DosLines(shorter) + values.back() + "\r", values},
  };
}

const std::vector<std::string> Module = [] {
  std::vector<std::string> values = {"C:\\LORD\\", "C:\\TC\\"};
  for (const std::string& value : Numbered(3, 20)) values.push_back(value);
  values[20] = "NO";
  return values;
}();
// Starts at 101 so that no bank value equals a module value.
const std::vector<std::string> Bank = Numbered(101, 6);

// Expected output of show for one file: a name=value line per setting. The argument first is where
// that file's settings begin in AllSettings(), 0 for TC.Cfg and 22 for tcbank.cfg.
std::string ShowLines(const std::vector<std::string>& values, size_t first) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += std::string(AllSettings()[first + i].Name) + "=" + values[i] + "\n";
  return text;
}

TEST(StrayLines, ShowPrintsEveryValueByItsLine) {
  for (const Shape& tc : Shapes(Module)) {
    SCOPED_TRACE(tc.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", tc.Bytes);
    run.WriteFile("tcbank.cfg", DosLines(Bank));
    EXPECT_EQ(RunIn(run, CommandId::Show).Out, ShowLines(tc.Values, 0) + ShowLines(Bank, 22));
  }
  // The same shapes for the bank file, now with TC.Cfg regular, so a mismatch points to the file
  // that was misshapen.
  for (const Shape& bank : Shapes(Bank)) {
    SCOPED_TRACE(std::string("tcbank.cfg: ") + bank.Name);
    ProgramRun run;
    run.WriteFile("TC.Cfg", DosLines(Module));
    run.WriteFile("tcbank.cfg", bank.Bytes);
    EXPECT_EQ(RunIn(run, CommandId::Show).Out, ShowLines(Module, 0) + ShowLines(bank.Values, 22));
  }
}

// Each save writes the file's own number of lines: the values as read,
// with only the change made.
TEST(StrayLines, SetAndBothScreensKeepEveryValue) {
  struct Save {
    const char* Name;
    bool Bank;
    std::function<void(ProgramRun&)> Run;
    size_t Changed;  // the line, from 1; 0 for none
    std::string Value;
  };
  const Save saves[] = {
      {"set genie-charm=3", false, [](ProgramRun& run) { RunIn(run, CommandId::Set, {"genie-charm=3"}); }, 16, "3"},
      {"the options screen's 0", false,
       [](ProgramRun& run) {
         // The program goes on reading keys after the 0, so the run ends when the script has none
         // left.
         run.Screen.Type("C").Key(Enter).Type("0");
         EXPECT_EQ(run.Run(), ScriptExhausted);
       },
       0, ""},
      {"set max-bank-gems=9", true, [](ProgramRun& run) { RunIn(run, CommandId::Set, {"max-bank-gems=9"}); }, 2, "9"},
      {"the bank screen's 0", true,
       [](ProgramRun& run) {
         run.Screen.Type("B0");
         EXPECT_EQ(run.Run(), ScriptExhausted);
       },
       0, ""},
  };
  for (const Save& save : saves) {
    // Only the file being saved gets the odd shape; the other one is written with its regular
    // lines.
    for (const Shape& shape : Shapes(save.Bank ? Bank : Module)) {
      SCOPED_TRACE(std::string(save.Name) + ", " + shape.Name);
      ProgramRun run;
      run.WriteFile("TC.Cfg", save.Bank ? DosLines(Module) : shape.Bytes);
      run.WriteFile("tcbank.cfg", save.Bank ? shape.Bytes : DosLines(Bank));
      save.Run(run);
      // Starting from the values as read means that a stray line is gone after the save, and a
      // file one line short gains an empty last line.
      std::vector<std::string> expected = shape.Values;
      if (save.Changed != 0) expected[save.Changed - 1] = save.Value;
      EXPECT_EQ(run.ReadFile(save.Bank ? "tcbank.cfg" : "TC.Cfg"), DosLines(expected));
    }
  }
}

}  // namespace
