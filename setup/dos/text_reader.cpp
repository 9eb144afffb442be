#include "dos/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/end_bytes.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/open_dos_file.h"

namespace {

constexpr size_t ReadChunk = size_t{64} * 1024;
// The scan reads the buffer a step at a time, past its data too.
constexpr size_t ScanStep = EndBytesStep;
constexpr size_t MaxTextLine = 255;

int Fail(TextReader& reader, int error) {
  if (reader.Error == 0) reader.Error = error;
  reader.Ended = true;
  return reader.Error;
}

// Makes sure a byte is buffered; false at the end of the data. Character
// 26 ends the data where it stands: End stops there, nothing more is read.
bool Fill(TextReader& reader) {
  if (reader.Pos < reader.End) return true;
  if (reader.Ended || reader.Fd < 0) return false;
  CheckBreak();
  char* data = reader.Buffer.data();
  const ssize_t n = SysRead(reader.Fd, data, ReadChunk);
  if (n <= 0) {
    if (n < 0) Fail(reader, DosErrorFromErrno(errno, IoDirection::Reading));
    reader.Ended = true;
    return false;
  }
  const size_t length = static_cast<size_t>(n);
  reader.BufferStart += static_cast<off_t>(reader.Filled);
  reader.Filled = length;
  const void* mark = std::memchr(data, EndOfFileMark, length);
  reader.Pos = 0;
  reader.End = mark ? static_cast<size_t>(static_cast<const char*>(mark) - data) : length;
  reader.Ended = mark != nullptr;
  return reader.End > 0;
}

// The first carriage return or line feed in [from, to), or null: one pass
// over both, as a line is short and a call for each byte costs more than
// the search.
const char* FindCrOrLf(const char* from, const char* to) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; to - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (hits != 0) return from + std::countr_zero(static_cast<unsigned>(hits));
  }
#endif
  for (; from < to; ++from)
    if (*from == '\r' || *from == '\n') return from;
  return nullptr;
}

// The byte that ends the line from Pos in the buffer, or null: a carriage
// return, or a line feed where one ends a line too.
const char* FindLineEnd(TextReader& reader) {
  const char* data = reader.Buffer.data();
  const char* start = data + reader.Pos;
  const size_t available = reader.End - reader.Pos;
  if (!reader.LineFeedEndsLine) return static_cast<const char*>(std::memchr(start, '\r', available));
  return FindCrOrLf(start, data + reader.End);
}

// Past the line end at Pos: a carriage return and a line feed right after
// it, or a lone line feed.
void SkipLineEnd(TextReader& reader) {
  if (reader.Buffer[reader.Pos++] == '\n') return;
  if (Fill(reader) && reader.Buffer[reader.Pos] == '\n') ++reader.Pos;
}

}  // namespace

TextReader::~TextReader() {
  if (Fd >= 0) close(Fd);
}

int OpenTextForReading(TextReader& reader, const DosFileName& name) {
  reader.Buffer.resize(ReadChunk + ScanStep);
  reader.Pos = reader.End = reader.Filled = 0;
  reader.BufferStart = 0;
  reader.Ended = false;
  if (const int error = OpenDosFile(name, O_RDONLY, IoDirection::Reading, reader.Fd)) return Fail(reader, error);
  return 0;
}

bool TextEof(TextReader& reader) { return !Fill(reader); }

off_t TextOffset(const TextReader& reader) { return reader.BufferStart + static_cast<off_t>(reader.Pos); }

namespace {

// Reads on in the current line: at most keep bytes of it are appended to
// kept. With skipRest the rest of the line is read past; otherwise the
// reading stops where kept is full. True when the line's end came.
bool ReadOn(TextReader& reader, std::string& kept, size_t keep, bool skipRest) {
  while (Fill(reader)) {
    const char* start = reader.Buffer.data() + reader.Pos;
    const size_t available = reader.End - reader.Pos;
    const char* lineEnd = FindLineEnd(reader);
    const size_t length = lineEnd ? static_cast<size_t>(lineEnd - start) : available;
    const size_t taken = std::min(length, keep - std::min(keep, kept.size()));
    kept.append(start, taken);
    if (!skipRest && taken < length) {
      reader.Pos += taken;
      return false;
    }
    reader.Pos += length;
    if (lineEnd) {
      SkipLineEnd(reader);
      return true;
    }
  }
  return true;
}

// A line whose end and the byte after it are buffered is taken where it
// lies, as most lines are: no copy, and no read that could move it. False,
// with nothing of the line taken, for any other line.
bool TakeBufferedLine(TextReader& reader, std::string_view& line) {
  if (!Fill(reader)) return false;
  const char* start = reader.Buffer.data() + reader.Pos;
  const char* lineEnd = FindLineEnd(reader);
  if (!lineEnd || lineEnd + 1 == reader.Buffer.data() + reader.End) return false;
  line = std::string_view(start, static_cast<size_t>(lineEnd - start));
  reader.Pos += line.size();
  SkipLineEnd(reader);
  return true;
}

// Both kinds as one set of bits, where telling them apart is not needed.
uint64_t EndByteBitsAt(const char* from) {
#if defined(__SSE2__)
  uint64_t found = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + std::ptrdiff_t{16} * part));
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    found |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ends))) << (16 * part);
  }
  return found;
#else
  const EndBytes found = EndBytesAt(from);
  return found.Cr | found.Lf;
#endif
}

// The line ends among them: every carriage return, and every line feed
// where one ends a line but that of a CR LF (one after a carriage return in
// an earlier step is left to the caller).
uint64_t LineEndBits(EndBytes bytes, bool lineFeedEndsLine) {
  return lineFeedEndsLine ? bytes.Cr | (bytes.Lf & ~(bytes.Cr << 1)) : bytes.Cr;
}

bool OfLength(std::span<const size_t> lengths, size_t length) {
  return std::find(lengths.begin(), lengths.end(), length) != lengths.end();
}

// Whether no line that ends in the step at `block` can stop the scan, told
// from the step's CR and LF bytes without going line by line: a line of a
// length looked for, L, ends at a CR or LF and has one L + 1 bytes before
// that; with onlyCrLf, each of them must be half of a CR LF. A step it
// refuses may still pass: that one goes line by line. The bytes from
// `block - L - 1` to the one after the step must be the scan's.
bool PassesWhole(const char* data, size_t block, EndBytes here, std::span<const size_t> lengths, bool onlyCrLf,
                 bool lineFeedEndsLine) {
  const uint64_t ends = here.Cr | here.Lf;
  for (const size_t length : lengths)
    if ((ends & EndByteBitsAt(data + block - length - 1)) != 0) return false;
  if (!onlyCrLf) return true;
  const uint64_t crPaired = here.Lf >> 1 | uint64_t{data[block + ScanStep] == '\n'} << 63;
  const uint64_t lfPaired = here.Cr << 1 | uint64_t{data[block - 1] == '\r'};
  return (here.Cr & ~crPaired) == 0 && (!lineFeedEndsLine || (here.Lf & ~lfPaired) == 0);
}

// Where the line after the last line end in `ends` starts.
size_t AfterLastEnd(const char* data, size_t block, uint64_t ends) {
  const size_t at = block + ScanStep - 1 - static_cast<size_t>(std::countl_zero(ends));
  return data[at] == '\r' && data[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace

bool ScanBufferedLines(TextReader& reader, std::span<const size_t> lengths, bool onlyCrLf, LineRun& run) {
  const char* data = reader.Buffer.data();
  const size_t first = reader.Pos, end = reader.End;
  const bool lineFeedEndsLine = reader.LineFeedEndsLine;
  // Steps this far from the start may be passed over whole.
  const size_t wholeFrom = first + 1 + (lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end()));
  size_t lineStart = first;
  // A line lies whole when the byte after its end is buffered too, as in
  // TakeBufferedLine: a carriage return may be followed by a line feed.
  for (size_t block = first; block + 1 < end; block += ScanStep) {
    const EndBytes here = EndBytesAt(data + block);
    uint64_t bits = LineEndBits(here, lineFeedEndsLine);
    if (block >= wholeFrom && block + ScanStep < end &&
        PassesWhole(data, block, here, lengths, onlyCrLf, lineFeedEndsLine)) {
      if (bits != 0) lineStart = AfterLastEnd(data, block, bits);
      continue;
    }
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = block + static_cast<size_t>(std::countr_zero(bits));
      if (at < lineStart) continue;  // the line feed of a CR LF
      if (at + 1 >= end) break;
      const bool crLf = data[at] == '\r' && data[at + 1] == '\n';
      const size_t length = at - lineStart, next = at + (crLf ? 2 : 1);
      if (OfLength(lengths, length) || (onlyCrLf && !crLf)) {
        run = {{data + first, lineStart - first}, {data + lineStart, length}, crLf};
        reader.Pos = next;
        return true;
      }
      lineStart = next;
    }
  }
  run = {{data + first, lineStart - first}, {}, false};
  reader.Pos = lineStart;
  return false;
}

int ReadLinePiece(TextReader& reader, std::string_view& piece, bool& lineEnded) {
  static_assert(ReadChunk <= MaxLinePiece, "a line whole in the buffer is one piece");
  if (TakeBufferedLine(reader, piece)) {
    lineEnded = true;
    return reader.Error;
  }
  reader.Piece.clear();
  lineEnded = ReadOn(reader, reader.Piece, MaxLinePiece, false);
  piece = reader.Piece;
  return reader.Error;
}

int ReadTextLine(TextReader& reader, std::string& line) {
  std::string_view whole;
  if (TakeBufferedLine(reader, whole)) {
    line.assign(whole.substr(0, MaxTextLine));
    return reader.Error;
  }
  line.clear();
  ReadOn(reader, line, MaxTextLine, true);
  return reader.Error;
}

int CloseText(TextReader& reader) {
  if (reader.Fd < 0) return reader.Error;
  const int fd = reader.Fd;
  reader.Fd = -1;
  if (SysClose(fd) != 0) return Fail(reader, DosErrorFromErrno(errno, IoDirection::Reading));
  return reader.Error;
}
