#include "dos/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dos/file_ops.h"
#include "dos/file_test_fixture.h"
#include "testing/scanned_lines.h"

namespace {

namespace fs = std::filesystem;

using LineReader = int (*)(TextReader&, std::string&);

// A whole line from its pieces, none of which is longer than a piece may be.
int ReadWholeLine(TextReader& reader, std::string& line) {
  line.clear();
  std::string_view piece;
  bool ended = false;
  int error = 0;
  while (!ended && error == 0) {
    error = ReadLinePiece(reader, piece, ended);
    EXPECT_LE(piece.size(), MaxLinePiece);
    line += piece;
  }
  return error;
}

class TextReaderTest : public FileTestFixture {
 protected:
  std::vector<std::string> ReadAll(const std::string& name, LineReader read = ReadTextLine,
                                   bool lineFeedEndsLine = false) const {
    TextReader reader;
    reader.LineFeedEndsLine = lineFeedEndsLine;
    EXPECT_EQ(OpenTextForReading(reader, Path(name)), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!TextEof(reader)) {
      EXPECT_EQ(read(reader, line), 0);
      lines.push_back(line);
    }
    EXPECT_EQ(CloseText(reader), 0);
    return lines;
  }
};

// Line pieces make the whole lines under the DOS line rules.
TEST_F(TextReaderTest, PiecesMakeWholeDosLines) {
  constexpr size_t Chunk = size_t{64} * 1024;  // the reader's buffer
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
      {"character 26 ends the file, also inside a line",
       "1\r\n2\x1a"
       "3\r\n",
       {"1", "2"}},
      {"a line far over 255 characters", std::string(1000, 'x') + "\r\ny", {std::string(1000, 'x'), "y"}},
      {"CR at the end of one buffer, LF at the start of the next", a + "\r\nz", {a, "z"}},
      {"a line longer than the buffer", b + b + "\r\nz", {b + b, "z"}},
      {"character 26 at the start of the second buffer",
       b + "\x1a"
           "c",
       {b}},
      {"a line of many pieces, the last one full",
       std::string(3 * MaxLinePiece, 'p') + "\r\nq",
       {std::string(3 * MaxLinePiece, 'p'), "q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("lines", c.Bytes);
    EXPECT_EQ(ReadAll("lines", ReadWholeLine), c.Lines);
  }
}

TEST_F(TextReaderTest, LineEndsAndEndMarksAcrossTheReadBuffer) {
  const std::string longLine(65535, 'a');  // the carriage return is the buffer's last byte
  Write("split", longLine + "\r\nb\r\n");
  EXPECT_EQ(ReadAll("split"), (std::vector<std::string>{std::string(255, 'a'), "b"}));
  Write("mark", std::string(65536, 'a') + "\x1a" + "more\r\n");
  EXPECT_EQ(ReadAll("mark"), (std::vector<std::string>{std::string(255, 'a')}));
}

// Where a lone line feed ends a line too, every line end is found, also a
// carriage return after many line feeds and line ends across the buffer.
TEST_F(TextReaderTest, LoneLineFeedsEndLinesWhereAsked) {
  constexpr size_t Chunk = size_t{64} * 1024;  // the reader's buffer
  const std::string a(Chunk - 1, 'a');
  std::string many;
  std::vector<std::string> manyLines;
  for (int i = 0; many.size() < 3 * Chunk; ++i) {
    manyLines.push_back("line " + std::to_string(i));
    many += manyLines.back() + (i % 1000 == 999 ? "\r\n" : "\n");
  }
  // A line end at every place in a step of the search, of every kind.
  std::string everyPlace;
  std::vector<std::string> everyPlaceLines;
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (size_t i = 0; i < 48; ++i) {
    everyPlaceLines.push_back(std::string(i, static_cast<char>('a' + i % 26)));
    everyPlace += everyPlaceLines.back() + ends[i % 3];
  }
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"every kind of line end", "1\n2\r\n3\r4\n\n5", {"1", "2", "3", "4", "", "5"}},
      {"a carriage return after line feeds", "x\ny\nz\r\nw\rv\n", {"x", "y", "z", "w", "v"}},
      {"a line feed as the buffer's last byte", a + "\nz", {a, "z"}},
      {"CR at the end of one buffer, LF at the start of the next", a + "\r\nz", {a, "z"}},
      {"short lines over several buffers", many, manyLines},
      {"line ends at every place", everyPlace, everyPlaceLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("lines", c.Bytes);
    EXPECT_EQ(ReadAll("lines", ReadWholeLine, true), c.Lines);
    std::vector<std::string> cut = c.Lines;
    for (std::string& line : cut) line.resize(std::min<size_t>(line.size(), 255));
    EXPECT_EQ(ReadAll("lines", ReadTextLine, true), cut);
  }
}

TEST_F(TextReaderTest, ScanningFindsTheLinesOfThePieces) {
  constexpr size_t Chunk = size_t{64} * 1024;  // the reader's buffer
  const std::string a(Chunk - 1, 'a'), b(Chunk - 3, 'b');
  std::string mixed;  // line ends of every kind at every place of a scan step, past a buffer
  for (size_t i = 0; mixed.size() < 2 * Chunk; ++i)
    mixed += std::string(i % 150, 'm') + (i % 7 ? "\r\n" : i % 2 ? "\n" : "\r");
  const std::string inputs[] = {
      "",
      "1\r\n22\r\n333\r\n",
      "1\n2\r\n3\r4\n\n5",
      "x\r\n\r\n\ry",
      "last\r",
      "end\x1a\r\nmore\r\n",
      a + "\r\nz\r\n",
      a + "\nz",
      b + "\r\n\r\n",
      b + "\r\nxyz\r\n",
      mixed,
      // CR LF across the scan's step
      std::string(63, 'c') + "\r\nxy\r\n",
      "1\r\n" + std::string(124, 'c') + "\r\n\r\n",
  };
  for (bool lineFeedEndsLine : {false, true}) {
    for (const std::vector<size_t>& lengths : {std::vector<size_t>{}, {3}, {0, 2}, {40, 100}}) {
      for (const std::string& input : inputs) {
        SCOPED_TRACE(testing::Message() << "input of " << input.size() << " bytes, lengths " << lengths.size()
                                        << (lineFeedEndsLine ? ", line feeds end lines" : ""));
        Write("lines", input);
        TextReader reader;
        reader.LineFeedEndsLine = lineFeedEndsLine;
        ASSERT_EQ(OpenTextForReading(reader, Path("lines")), 0);
        std::string broken;
        EXPECT_EQ(ScannedLines(reader, lengths, broken), ReadAll("lines", ReadWholeLine, lineFeedEndsLine));
        EXPECT_EQ(broken, "");
      }
    }
  }
}

// The reader tells where in the file each line starts, across reads and
// line ends of every kind, up to an end mark.
TEST_F(TextReaderTest, OffsetsAreTheLinesPlacesInTheFile) {
  const std::string b(70000, 'b');
  const std::string bytes = "1\r2\r\n" + b + "\r\n3\n" + b + "\r\n4\x1a" + "5\r\n";
  Write("lines", bytes);
  TextReader reader;
  reader.LineFeedEndsLine = true;
  ASSERT_EQ(OpenTextForReading(reader, Path("lines")), 0);
  std::vector<std::string> lines;
  std::string line;
  while (!TextEof(reader)) {
    const off_t at = TextOffset(reader);
    EXPECT_EQ(ReadWholeLine(reader, line), 0);
    EXPECT_TRUE(bytes.compare(static_cast<size_t>(at), line.size(), line) == 0) << "line " << lines.size();
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", b, "3", b, "4"}));
  EXPECT_EQ(TextOffset(reader), static_cast<off_t>(bytes.find('\x1a')));
}

TEST_F(TextReaderTest, OpeningMissingFilesAndDirectories) {
  TextReader reader;
  EXPECT_EQ(OpenTextForReading(reader, Path("none")), 2);
  fs::create_directory(Dir / "sub");
  TextReader dir;
  EXPECT_EQ(OpenTextForReading(dir, Path("SUB")), 5);
  std::string line = "old";
  EXPECT_EQ(ReadTextLine(dir, line), 5) << "the open's failure stays with the reader";
  EXPECT_EQ(line, "");
  EXPECT_TRUE(TextEof(dir));
}

// A failed read ends the file and every later operation reports it; the
// reader's own end closes the file.
TEST_F(TextReaderTest, ReadFailureStaysWithTheReader) {
  Write("list", "1\r\n2\r\n");
  TextReader reader;
  ASSERT_EQ(OpenTextForReading(reader, Path("list")), 0);
  InjectFileFault(FileOp::Read, 1, EIO);
  std::string line;
  EXPECT_EQ(ReadTextLine(reader, line), 100);
  ClearFileFaults();
  EXPECT_EQ(line, "");
  EXPECT_TRUE(TextEof(reader));
  bool ended;
  std::string_view piece;
  EXPECT_EQ(ReadLinePiece(reader, piece, ended), 100);
  EXPECT_EQ(CloseText(reader), 100);
}

}  // namespace
