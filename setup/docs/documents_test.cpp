// The module's delivered documents, as the viewer will show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "docs/browse_lines.h"
#include "testing/dist_dir.h"
#include "testing/run_program.h"
#include "testing/screen_checks.h"

namespace {

const struct {
  const char* file;
  char key;
  int endTop;  // the top line once End has put the last line on row 24
} Documents[] = {{"TC.Doc", '1', 389}, {"WhatsNew.125", '2', 77}, {"History.Doc", '3', 58}};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// And each is longer than a screen.
TEST(Documents, AreDosTextOfEightyColumnsAtMost) {
  for (const auto& doc : Documents) {
    SCOPED_TRACE(doc.file);
    const std::string bytes = ReadBytes(DistDir() / doc.file);
    const std::vector<std::string> lines = SplitDosLines(bytes);
    EXPECT_GT(lines.size(), 24u);
    EXPECT_LE(lines.size(), static_cast<size_t>(MaxBrowseLines));
    for (size_t n = 0; n < lines.size(); ++n) {
      EXPECT_LE(lines[n].size(), 80u) << "line " << n + 1;
      for (unsigned char c : lines[n])
        ASSERT_TRUE(c >= 32 && c != 127) << "control character " << int{c} << " in line " << n + 1;
    }
  }
}

TEST(Documents, ShowToTheirLastLineInTheViewer) {
  for (const auto& doc : Documents) {
    SCOPED_TRACE(doc.file);
    ProgramRun run;
    const std::string bytes = ReadBytes(DistDir() / doc.file);
    run.WriteFile(doc.file, bytes);
    run.Screen.Type("V").Key(static_cast<uint8_t>(doc.key)).Extended(ScanCode::End);
    EXPECT_EQ(run.Run(), ScriptExhausted);
    const std::vector<std::string> lines = SplitDosLines(bytes);
    ASSERT_EQ(Browser.LineCount, static_cast<int>(lines.size()));
    std::string last = lines.back();
    last.resize(80, ' ');
    EXPECT_EQ(run.Screen.RowText(24), last);
    EXPECT_EQ(Browser.TopLine, doc.endTop);
  }
}

}  // namespace
