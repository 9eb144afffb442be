#include "config/module_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "testing/dist_dir.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

// Lines 3 to 22 of a file, numbered so that each field shows its line.
std::vector<std::string> NumberedLines(int first, int count) {
  std::vector<std::string> lines;
  for (int n = first; n < first + count; ++n) lines.push_back(std::to_string(n));
  return lines;
}

std::vector<std::string> Fields(const ModuleConfigRecord& c) {
  return {c.RedDragonDir,    c.ModuleDir,         c.HorseCost,        c.HorseRefund,     c.FairyCost,
          c.FairyRefund,     c.RenameWeaponCost,  c.RenameArmourCost, c.ChangeAliasCost, c.ChildCost,
          c.ChildRefund,     c.TrainingHitPoints, c.TrainingCharm,    c.TrainingDefense, c.TrainingStrength,
          c.GenieCharm,      c.GenieDefense,      c.GenieStrength,    c.InnCost,         c.CavernFightsPerDay,
          c.RemoveFairyShop, c.MaxRandomEvents};
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(ModuleConfigFile, ReadsByTheDosLineRules) {
  const std::vector<std::string> values = NumberedLines(3, 20);
  const std::vector<std::string> dirs = {"c:\\lord\\", "C:\\TC\\"};
  const std::vector<std::string> twentyTwo = With(dirs, values);
  const std::string longLine(300, 'x');
  std::string lfOnly;
  for (const std::string& line : twentyTwo) lfOnly += line + "\n";
  const std::vector<std::string> none(20, "");

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"22 lines", DosLines(twentyTwo), twentyTwo},
      // Each line is its position's field: what follows line 22 is ignored.
      {"a 23rd line is ignored", DosLines(With(twentyTwo, {"23"})), twentyTwo},
      {"an empty 23rd line too", DosLines(With(twentyTwo, {""})), twentyTwo},
      {"24 lines", DosLines(With(twentyTwo, {"23", "24"})), twentyTwo},
      {"a carriage return after line 22", DosLines(twentyTwo) + "\r", twentyTwo},
      {"the last line ended by a carriage return alone",
       DosLines(std::vector(twentyTwo.begin(), twentyTwo.end() - 1)) + twentyTwo.back() + "\r", twentyTwo},
      {"21 lines give what they have", DosLines(std::vector(twentyTwo.begin(), twentyTwo.end() - 1)),
       With(std::vector(twentyTwo.begin(), twentyTwo.end() - 1), {""})},
      {"two lines", DosLines(dirs), With(dirs, none)},
      {"many more lines", DosLines(With(twentyTwo, NumberedLines(23, 41))), twentyTwo},
      {"character 26 after line 22", DosLines(twentyTwo) + "\x1a" + DosLines({"junk"}), twentyTwo},
      {"character 26 inside a line ends the file", "c:\\lo\x1arest\r\n", With({"c:\\lo", ""}, none)},
      {"a 300-character line is cut to 255", DosLines(With({longLine}, With({"next"}, values))),
       With({longLine.substr(0, 255), "next"}, values)},
      {"line feeds alone end no line", lfOnly, With({lfOnly}, With({""}, none))},
      {"a carriage return alone ends a line", "a\rb\r", With({"a", "b"}, none)},
      {"no line end after the last line", "a\r\nb", With({"a", "b"}, none)},
      {"surrounding spaces are kept", DosLines({" a ", "b", " 1000 "}),
       With({" a ", "b", " 1000 "}, std::vector<std::string>(19, ""))},
      {"an empty file", "", With({"", ""}, none)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun scratch;
    scratch.WriteFile("TC.CFG", c.bytes);
    ModuleConfig = ModuleConfigRecord{};
    LoadModuleConfig((scratch.ProgramDir() / "tc.cfg").string());
    EXPECT_EQ(Fields(ModuleConfig), c.fields);
  }
}

TEST(ModuleConfigFile, NoFileLeavesTheRecordAsItWas) {
  ProgramRun scratch;
  ModuleConfig = ModuleConfigRecord{};
  ModuleConfig.HorseCost = "kept";
  LoadModuleConfig((scratch.ProgramDir() / "tc.cfg").string());
  EXPECT_EQ(ModuleConfig.HorseCost, "kept");
}

TEST(ModuleConfigFile, SaveTrimsUpCasesAndLoadsBackTheSameValues) {
  ProgramRun scratch;
  ModuleConfig = ModuleConfigRecord{};
  ModuleConfig.RedDragonDir = "  c:\\lord\\ ";
  ModuleConfig.ModuleDir = "d:\\games\\tc\\";
  ModuleConfig.HorseCost = " 1000 ";
  ModuleConfig.ChildRefund = "abc";
  ModuleConfig.RemoveFairyShop = "NO";
  ModuleConfig.MaxRandomEvents = "\t5";  // only spaces are trimmed
  Frame.ConfigSaved = false;

  const std::string file = (scratch.WorkDir() / "TC.Cfg").string();
  SaveModuleConfig(file);

  EXPECT_TRUE(Frame.ConfigSaved);
  EXPECT_EQ(ModuleConfig.RedDragonDir, "  C:\\LORD\\ ") << "the record is upper-cased but not trimmed";
  EXPECT_EQ(ModuleConfig.HorseCost, " 1000 ");
  std::vector<std::string> expected(22, "");
  expected[0] = "C:\\LORD\\";
  expected[1] = "D:\\GAMES\\TC\\";
  expected[2] = "1000";
  expected[10] = "abc";
  expected[20] = "NO";
  expected[21] = "\t5";
  EXPECT_EQ(scratch.ReadFile("TC.Cfg"), DosLines(expected));

  ModuleConfig = ModuleConfigRecord{};
  LoadModuleConfig(file);
  EXPECT_EQ(Fields(ModuleConfig), expected);
}

TEST(ModuleConfigFile, SaveReplacesTheFileUnderItsCaseOnDisk) {
  ProgramRun scratch;
  scratch.WriteFile("tc.cfg", "old\r\n");
  ModuleConfig = ModuleConfigRecord{};
  ModuleConfig.HorseCost = "5";
  SaveModuleConfig((scratch.WorkDir() / "TC.Cfg").string());
  EXPECT_EQ(scratch.ReadFile("tc.cfg").substr(0, 7), "\r\n\r\n5\r\n");
  EXPECT_FALSE(std::filesystem::exists(scratch.WorkDir() / "TC.Cfg"));
}

// The delivered file holds twenty values and no directories.
TEST(ModuleConfigFile, DeliveredFile) {
  ProgramRun scratch;
  const std::string bytes = scratch.ReadFile(DistDir() / "TC.Dfl");
  const std::vector<std::string> lines = SplitDosLines(bytes);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(DosLines(lines), bytes);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  for (int n = 3; n <= 22; ++n) {
    if (n == 21) continue;
    const std::string& value = lines[n - 1];
    EXPECT_TRUE(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) << "line " << n;
  }
  EXPECT_EQ(lines[20], "NO") << "the fairy shop open";
}

}  // namespace
