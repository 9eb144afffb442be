#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/file_exists.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"

namespace {

TEST(TextHelpers, PadTrimUpCase) {
  EXPECT_EQ(PadLeft("7", 4), "   7");
  EXPECT_EQ(PadLeft("12345", 4), "12345");
  EXPECT_EQ(PadLeft("x", 300).size(), 255u);
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\t x \t"), "\t x \t") << "only character 32 is trimmed";
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(UpCaseString("c:\\lord\xe4z"), "C:\\LORD\xe4Z");
}

TEST(TextHelpers, WordsBySpace) {
  const CharSet space = CharSetOf(" ");
  const struct {
    int n;
    const char* text;
    int start;
    const char* word;
    // clang-format off: the table is aligned by hand, a column a field
  } cases[] = {
      {1, "TC.EXE *", 1, "TC.EXE"},
      {2, "TC.EXE *", 8, "*"},
      {3, "TC.EXE *", 0, ""},
      {1, "  ab cd", 3, "ab"},
      {2, "  ab cd", 6, "cd"},
      {3, "  ab cd", 0, ""},
      {0, "ab", 0, ""},
      {1, "", 0, ""},
      {1, "   ", 0, ""},
  };
  // clang-format on
  for (auto c : cases) {
    EXPECT_EQ(FindWordStart(c.n, c.text, space), c.start) << c.n << " '" << c.text << "'";
    EXPECT_EQ(NthWord(c.n, c.text, space), c.word) << c.n << " '" << c.text << "'";
  }
}

TEST(NumberHelpers, TextToNumber) {
  const struct {
    const char* text;
    int32_t value;
    // clang-format off: the table is aligned by hand, a column a field
  } cases[] = {
      {" 42 ", 42},
      {"$FF", 255},
      {"$ff", 255},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"12a", 0},
      {"", 0},
      {"+7", 7},
      {"-", 0},
      {"$", 0},
      {"1 2", 0},
      {"99999999999999999999", 0},
  };
  // clang-format on
  for (auto c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberHelpers, GroupThousands) {
  const struct {
    int32_t number;
    const char* text;
    // clang-format off: the table is aligned by hand, a column a field
  } cases[] = {
      {1234567, "1,234,567"},
      {1000, "1,000"},
      {100, "100"},
      {-1000, "-1,000"},
      {-100, "-100"},
      {-100000, "-100,000"},
      {0, "0"},
      {INT32_MIN, "-2,147,483,648"},
      {123456789, "123,456,789"},
  };
  // clang-format on
  for (auto c : cases) EXPECT_EQ(GroupThousands(c.number), c.text) << c.number;
  EXPECT_EQ(NumberToText(-45), "-45");
}

// Files and directories alike.
TEST(FileHelpers, FileExistsWhateverTheCase) {
  const auto dir = std::filesystem::temp_directory_path() / ("igm-exists-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Lord");
  std::ofstream(dir / "Lord" / "3RDPARTY.DAT") << "x";
  const std::string base = dir.string();
  EXPECT_TRUE(FileExists(base + "/Lord"));
  EXPECT_TRUE(FileExists(base + "/LORD/3rdparty.dat"));
  EXPECT_TRUE(FileExists(base + "\\lord\\3RDPARTY.dat"));
  EXPECT_FALSE(FileExists(base + "/lord/missing.dat"));
  EXPECT_FALSE(FileExists(""));
  std::filesystem::remove_all(dir);
}

}  // namespace
