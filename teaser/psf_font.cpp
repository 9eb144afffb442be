#include "psf_font.h"

#include <zlib.h>

#include <filesystem>
#include <map>

#include "term/cp437.h"

namespace {

constexpr int GlyphHeight = 16;

struct PsfLayout {
  uint32_t GlyphCount = 0;
  uint32_t GlyphBytes = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  size_t GlyphsAt = 0;
  bool HasUnicode = false;
  bool Version2 = false;
};

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool ReadLayout(const std::vector<uint8_t>& b, PsfLayout& layout) {
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    layout = {b[2] & 0x01 ? 512u : 256u, b[3], 8, b[3], 4, (b[2] & 0x06) != 0, false};
    return true;
  }
  if (b.size() >= 32 && Read32(b, 0) == 0x864AB572) {
    layout = {Read32(b, 16), Read32(b, 20), Read32(b, 28), Read32(b, 24), Read32(b, 8), (Read32(b, 12) & 1) != 0, true};
    return true;
  }
  return false;
}

// Decodes one UTF-8 character of a PSF2 table; 0 for a malformed one.
uint32_t DecodeUtf8(const std::vector<uint8_t>& b, size_t& at) {
  uint8_t lead = b[at++];
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t code = extra ? lead & (0x3F >> extra) : lead;
  for (; extra > 0 && at < b.size(); --extra) code = code << 6 | (b[at++] & 0x3F);
  return extra ? 0 : code;
}

// One item of a glyph's table entry: a code point, the mark after which
// come the sequences, or the entry's end.
enum class TableItem { Code, Sequences, End };

TableItem NextTableItem(const std::vector<uint8_t>& b, size_t& at, bool version2, uint32_t& code) {
  if (version2) {
    const uint8_t mark = b[at];
    if (mark == 0xFF || mark == 0xFE) {
      ++at;
      return mark == 0xFF ? TableItem::End : TableItem::Sequences;
    }
    code = DecodeUtf8(b, at);
    return TableItem::Code;
  }
  if (at + 1 >= b.size()) {
    at = b.size();
    return TableItem::End;
  }
  code = b[at] | b[at + 1] << 8;
  at += 2;
  return code == 0xFFFF ? TableItem::End : code == 0xFFFE ? TableItem::Sequences : TableItem::Code;
}

// Each glyph's table entry lists the code points it shows, then sequences
// (after 0xFE / U+FFFE) that a single character lookup has no use for.
std::map<uint32_t, uint32_t> ReadUnicodeTable(const std::vector<uint8_t>& b, const PsfLayout& layout) {
  std::map<uint32_t, uint32_t> glyphOf;
  size_t at = layout.GlyphsAt + static_cast<size_t>(layout.GlyphCount) * layout.GlyphBytes;
  for (uint32_t glyph = 0; glyph < layout.GlyphCount && at < b.size(); ++glyph) {
    bool inSequence = false;
    uint32_t code = 0;
    for (TableItem item; at < b.size() && (item = NextTableItem(b, at, layout.Version2, code)) != TableItem::End;) {
      if (item == TableItem::Sequences)
        inSequence = true;
      else if (!inSequence)
        glyphOf.try_emplace(code, glyph);
    }
  }
  return glyphOf;
}

}  // namespace

FontLoad ParsePsfFont(const std::vector<uint8_t>& bytes) {
  FontLoad result;
  PsfLayout layout;
  if (!ReadLayout(bytes, layout)) {
    result.Error = "not a PSF font";
    return result;
  }
  if (layout.Width != 8 || layout.Height != GlyphHeight || layout.GlyphBytes != GlyphHeight) {
    result.Error = "not an 8 x 16 font";
    return result;
  }
  if (bytes.size() < layout.GlyphsAt + static_cast<size_t>(layout.GlyphCount) * layout.GlyphBytes) {
    result.Error = "font file is cut short";
    return result;
  }
  std::map<uint32_t, uint32_t> glyphOf;
  if (layout.HasUnicode) glyphOf = ReadUnicodeTable(bytes, layout);
  for (int c = 0; c < 256; ++c) {
    // A font without a table is taken to be in code page 437 order already.
    uint32_t glyph = c;
    if (layout.HasUnicode) {
      auto found = glyphOf.find(Cp437ToUnicode[c]);
      if (found == glyphOf.end()) continue;
      glyph = found->second;
    }
    if (glyph >= layout.GlyphCount) continue;
    const uint8_t* from = &bytes[layout.GlyphsAt + static_cast<size_t>(glyph) * layout.GlyphBytes];
    std::copy(from, from + GlyphHeight, result.Font[c].begin());
  }
  result.Ok = true;
  return result;
}

FontLoad LoadPsfFile(const std::string& path) {
  // gzread passes a file that is not gzip'd through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return {false, {}, path + ": cannot be opened"};
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  bool readFailed = got < 0;
  gzclose(file);
  if (readFailed) return {false, {}, path + ": cannot be read"};
  FontLoad result = ParsePsfFont(bytes);
  if (!result.Ok) result.Error = path + ": " + result.Error;
  return result;
}

FontLoad LoadConsoleFont(const std::string& dir) {
  static const char* const Names[] = {"Uni2-VGA16.psf.gz", "Uni1-VGA16.psf.gz", "Lat15-VGA16.psf.gz",
                                      "default8x16.psf.gz"};
  for (const char* name : Names) {
    std::string path = dir + "/" + name;
    if (std::filesystem::exists(path)) return LoadPsfFile(path);
  }
  return {false,
          {},
          "no 8 x 16 console font (such as Uni2-VGA16.psf.gz) in " + dir +
              "; install the Debian package console-setup-linux"};
}
