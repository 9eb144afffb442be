#include "dos/raw_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadAllLines(const std::string& bytes) {
  char path[] = "/tmp/raw-lines-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  TextReader reader;
  EXPECT_EQ(OpenTextForReading(reader, path), 0);
  std::vector<std::string> lines;
  while (!TextEof(reader)) lines.push_back(ReadRawLine(reader));
  EXPECT_EQ(CloseText(reader), 0);
  unlink(path);
  return lines;
}

TEST(ReadRawLine, KeepsLinesWholeUnderTheDosLineRules) {
  constexpr size_t Chunk = 64 * 1024;  // the reader's buffer
  const std::string a(Chunk - 1, 'a'), b(Chunk, 'b');
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"line ends: CR LF, lone CR; a lone LF is part of the line", "1\r\n2\r3\n4\r\n", {"1", "2", "3\n4"}},
      {"last line without an end", "1\r\n2", {"1", "2"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"character 26 ends the file, also inside a line", "1\r\n2\x1a" "3\r\n", {"1", "2"}},
      {"a line far over 255 characters", std::string(1000, 'x') + "\r\ny", {std::string(1000, 'x'), "y"}},
      {"CR at the end of one buffer, LF at the start of the next", a + "\r\nz", {a, "z"}},
      {"a line longer than the buffer", b + b + "\r\nz", {b + b, "z"}},
      {"character 26 at the start of the second buffer", b + "\x1a" "c", {b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadAllLines(c.Bytes), c.Lines);
  }
}

}  // namespace
