#include "term/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// The system's own conversion of one code page 437 byte.
char32_t SystemIbm437(unsigned char byte) {
  iconv_t convert = iconv_open("UTF-32LE", "IBM437");
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
  char in = static_cast<char>(byte);
  unsigned char out[4] = {};
  char* from = &in;
  char* to = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(convert, &from, &inLeft, &to, &outLeft);
  iconv_close(convert);
  if (done == static_cast<size_t>(-1)) return 0xFFFFFFFF;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

TEST(Cp437, PrintableRangesMatchTheSystemsIbm437) {
  for (int c = 32; c <= 254; ++c) {
    if (c == 127) continue;
    EXPECT_EQ(Cp437ToUnicode[c], SystemIbm437(static_cast<unsigned char>(c))) << "byte " << c;
  }
}

// iconv keeps the control codes as controls; the PC showed glyphs for them.
TEST(Cp437, ControlRangeAndTheEndsShowThePcGlyphs) {
  const char32_t controls[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
                                 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
                                 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int c = 0; c < 32; ++c) EXPECT_EQ(Cp437ToUnicode[c], controls[c]) << "byte " << c;
  EXPECT_EQ(Cp437ToUnicode[127], U'\u2302');  // house
  EXPECT_EQ(Cp437ToUnicode[255], U'\u00A0');  // no-break space
}

}  // namespace
