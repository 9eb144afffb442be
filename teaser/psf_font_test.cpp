#include "psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "term/cp437.h"

namespace {

namespace fs = std::filesystem;

// A 256-glyph font whose glyph g is filled with the byte g and whose Unicode
// table lists for glyph g the character that code page 437 has at 255 - g,
// so a correct lookup turns every code c into the glyph filled with 255 - c.
struct FontFixture {
  int Version = 1;
  int Height = 16;
  bool WithTable = true;
};

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> 8 * i));
}

void PutUtf8(std::vector<uint8_t>& b, uint32_t code) {
  if (code < 0x80) {
    b.push_back(static_cast<uint8_t>(code));
  } else if (code < 0x800) {
    b.push_back(static_cast<uint8_t>(0xC0 | code >> 6));
    b.push_back(static_cast<uint8_t>(0x80 | (code & 0x3F)));
  } else {
    b.push_back(static_cast<uint8_t>(0xE0 | code >> 12));
    b.push_back(static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F)));
    b.push_back(static_cast<uint8_t>(0x80 | (code & 0x3F)));
  }
}

void PutCode(std::vector<uint8_t>& b, int version, uint32_t code) {
  if (version == 2) return PutUtf8(b, code);
  b.push_back(static_cast<uint8_t>(code));
  b.push_back(static_cast<uint8_t>(code >> 8));
}

std::vector<uint8_t> BuildFont(const FontFixture& f) {
  std::vector<uint8_t> b;
  if (f.Version == 1) {
    b = {0x36, 0x04, static_cast<uint8_t>(f.WithTable ? 0x02 : 0x00), static_cast<uint8_t>(f.Height)};
  } else {
    for (uint32_t v : {0x864AB572u, 0u, 32u, f.WithTable ? 1u : 0u, 256u, static_cast<uint32_t>(f.Height),
                       static_cast<uint32_t>(f.Height), 8u}) {
      Put32(b, v);
    }
  }
  for (int g = 0; g < 256; ++g) b.insert(b.end(), f.Height, static_cast<uint8_t>(g));
  if (!f.WithTable) return b;
  for (int g = 0; g < 256; ++g) {
    PutCode(b, f.Version, Cp437ToUnicode[255 - g]);
    if (g == 5) {
      // A combining sequence naming 'A' must not make this glyph 'A's.
      if (f.Version == 2)
        b.push_back(0xFE);
      else
        PutCode(b, 1, 0xFFFE);
      PutCode(b, f.Version, 'A');
      PutCode(b, f.Version, 0x0301);
    }
    if (f.Version == 2)
      b.push_back(0xFF);
    else
      PutCode(b, 1, 0xFFFF);
  }
  return b;
}

class PsfFontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("teaser_font_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes, bool gzipped) {
    std::string path = (Dir / name).string();
    if (gzipped) {
      gzFile file = gzopen(path.c_str(), "wb");
      gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
      gzclose(file);
    } else {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return path;
  }

  fs::path Dir;
};

TEST_F(PsfFontFiles, FindsEachCp437GlyphThroughTheUnicodeTable) {
  for (int version : {1, 2}) {
    for (bool gzipped : {true, false}) {
      FontLoad load = LoadPsfFile(Write("font.psf", BuildFont({version, 16, true}), gzipped));
      ASSERT_TRUE(load.Ok) << load.Error;
      for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 16; ++r) {
          ASSERT_EQ(load.Font[c][r], 255 - c) << "version " << version << " gzip " << gzipped << " code " << c;
        }
      }
    }
  }
}

TEST_F(PsfFontFiles, FontWithoutTableIsTakenInCp437Order) {
  for (int version : {1, 2}) {
    FontLoad load = ParsePsfFont(BuildFont({version, 16, false}));
    ASSERT_TRUE(load.Ok) << load.Error;
    for (int c = 0; c < 256; ++c) ASSERT_EQ(load.Font[c][15], c);
  }
}

TEST_F(PsfFontFiles, UnusableFilesAreRefusedWithTheReason) {
  std::vector<uint8_t> cut = BuildFont({2, 16, true});
  cut.resize(32 + 100 * 16);
  struct Case {
    std::vector<uint8_t> Bytes;
    std::string Reason;
  };
  const Case cases[] = {
      {{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {BuildFont({1, 8, true}), "not an 8 x 16 font"},
      {BuildFont({2, 14, true}), "not an 8 x 16 font"},
      {cut, "cut short"},
  };
  for (const Case& c : cases) {
    FontLoad load = LoadPsfFile(Write("bad.psf.gz", c.Bytes, true));
    EXPECT_FALSE(load.Ok);
    EXPECT_NE(load.Error.find(c.Reason), std::string::npos) << load.Error;
    EXPECT_NE(load.Error.find("bad.psf.gz"), std::string::npos) << load.Error;
  }
}

TEST_F(PsfFontFiles, MissingFontNamesThePackageThatBringsOne) {
  FontLoad load = LoadConsoleFont(Dir.string());
  EXPECT_FALSE(load.Ok);
  EXPECT_NE(load.Error.find("console-setup-linux"), std::string::npos) << load.Error;
  EXPECT_FALSE(LoadPsfFile((Dir / "none.psf.gz").string()).Ok);
}

TEST_F(PsfFontFiles, LoadsTheFirstUsualFontOfTheDirectory) {
  Write("Lat15-VGA16.psf.gz", BuildFont({1, 16, false}), true);
  FontLoad load = LoadConsoleFont(Dir.string());
  ASSERT_TRUE(load.Ok) << load.Error;
  EXPECT_EQ(load.Font['A'][0], 'A');
}

TEST(ConsoleFont, MachineFontHasTheVgaLetterA) {
  if (!fs::exists(std::string(ConsoleFontDir) + "/Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no console-setup-linux";
  FontLoad load = LoadConsoleFont();
  ASSERT_TRUE(load.Ok) << load.Error;
  const std::array<uint8_t, 16> letterA = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                           0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(load.Font['A'], letterA);
  EXPECT_EQ(load.Font[' '], (std::array<uint8_t, 16>{}));
}

}  // namespace
