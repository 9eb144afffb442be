// The module's delivered documents, as the viewer will show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "docs/browse_lines.h"
#include "testing/run_program.h"

namespace {

const std::filesystem::path DistDir = std::filesystem::path(__FILE__).parent_path() / "../../dist";

const struct {
  const char* file;
  char key;
} Documents[] = {{"TC.Doc", '1'}, {"WhatsNew.125", '2'}, {"History.Doc", '3'}};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of a document whose every line ends in CR LF; fails otherwise.
std::vector<std::string> DosLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(Documents, AreDosTextOfAtMostEightyColumnsAndLongerThanAScreen) {
  for (const auto& doc : Documents) {
    SCOPED_TRACE(doc.file);
    const std::string bytes = ReadBytes(DistDir / doc.file);
    const std::vector<std::string> lines = DosLines(bytes);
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
    const std::string bytes = ReadBytes(DistDir / doc.file);
    run.WriteFile(doc.file, bytes);
    run.Screen.Type("V").Key(static_cast<uint8_t>(doc.key)).Extended(ScanCode::End);
    EXPECT_EQ(run.Run(), ScriptExhausted);
    const std::vector<std::string> lines = DosLines(bytes);
    ASSERT_EQ(Browser.LineCount, static_cast<int>(lines.size()));
    std::string last = lines.back();
    last.resize(80, ' ');
    EXPECT_EQ(run.Screen.RowText(24), last);
    EXPECT_EQ(Browser.TopLine, static_cast<int>(lines.size()) - 23);
  }
}

}  // namespace
