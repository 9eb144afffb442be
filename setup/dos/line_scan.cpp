#include "dos/line_scan.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/end_bytes.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"

namespace {

constexpr size_t Step = EndBytesStep;
// The steps whose line starts are kept, the current one first: enough for
// a line of the most length looked for.
constexpr size_t Kept = MostScannedLength / Step + 2;
// The lengths looked for at most.
constexpr size_t MostLengths = 4;

int ReadError() { return DosErrorFromErrno(errno, IoDirection::Reading); }

// length bytes of the file from offset at, for a line that lies only
// partly in the buffer.
int ReadAt(int fd, off_t at, size_t length, std::string& bytes) {
  bytes.resize(length);
  size_t got = 0;
  while (got < length) {
    const ssize_t n = pread(fd, bytes.data() + got, length - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file got shorter under the scan
      return ReadError();
    }
    got += static_cast<size_t>(n);
  }
  return 0;
}

bool HasLineEnd(std::string_view bytes) { return bytes.find_first_of("\r\n") != std::string_view::npos; }

// Where a line of a length looked for would start: that many bytes back,
// in steps and bits.
struct Back {
  size_t Length = 0, Steps = 0, Bits = 0;
};

// What the steps gone through tell of the next one.
struct Steps {
  static constexpr size_t Ring = 8;
  static_assert(Ring > Kept);
  // Bit i of Starts[n % Ring]: a line starts at byte i of step n.
  uint64_t Starts[Ring] = {};
  size_t Count = 0;            // the steps gone through
  uint64_t StartsNext = 1;     // the file's first line starts at its first byte
  uint64_t CrBefore = 0;       // 1: the byte before the step is a carriage return
  uint64_t LoneLineFeeds = 0;  // the steps' lone line feeds, all together
  off_t LastEndAt = -1;        // the step of the last line end, with its bits
  uint64_t LastEndBits = 0;

  // The line starts `back` bytes before each byte of the current step.
  uint64_t StartsBack(const Back& back) const {
    const uint64_t near = Starts[(Count - back.Steps) % Ring], far = Starts[(Count - back.Steps - 1) % Ring];
    // far >> (64 - bits), which is nothing for no bits.
    return near << back.Bits | (far >> 1) >> (Step - 1 - back.Bits);
  }

  // One step of valid bytes at data at offset, nextLf telling whether the
  // byte after it is a line feed: for each length, the ends of the lines
  // of that length in it, which the bytes between must still confirm.
  // True when there is any.
  bool Go(const char* data, off_t offset, size_t valid, bool nextLf, std::span<const Back> backs,
          uint64_t (&offered)[MostLengths]) {
    EndBytes bytes = EndBytesAt(data);
    if (valid < Step) {
      const uint64_t mask = (uint64_t{1} << valid) - 1;
      bytes.Cr &= mask;
      bytes.Lf &= mask;
    }
    const uint64_t lone = bytes.Lf & ~(bytes.Cr << 1 | CrBefore);
    LoneLineFeeds |= lone;
    const uint64_t ends = bytes.Cr | lone;
    // The last byte of each line end: a line feed, or a carriage return
    // that no line feed follows.
    const uint64_t last = bytes.Lf | (bytes.Cr & ~(bytes.Lf >> 1 | uint64_t{nextLf} << 63));
    ++Count;
    Starts[Count % Ring] = last << 1 | StartsNext;
    StartsNext = last >> 63;
    CrBefore = bytes.Cr >> 63;
    LastEndAt = last != 0 ? offset : LastEndAt;
    LastEndBits = last != 0 ? last : LastEndBits;
    uint64_t any = 0;
    for (size_t i = 0; i < backs.size(); ++i) any |= offered[i] = ends & StartsBack(backs[i]);
    return any != 0;
  }

  // Where the line after the last line end starts.
  off_t LineStart() const {
    return LastEndAt < 0 ? 0 : LastEndAt + static_cast<off_t>(Step) - std::countl_zero(LastEndBits);
  }
};

struct Scanner {
  Scanner(int fd, LineScan& scan) : Fd(fd), Scan(scan) {
    for (const size_t length : scan.Lengths)
      if (length <= MostScannedLength && Count < MostLengths) Backs[Count++] = {length, length / Step, length % Step};
  }
  int Fd;
  LineScan& Scan;
  Back Backs[MostLengths] = {};
  size_t Count = 0;
  std::string Buffer;
  off_t Base = 0;          // the file offset of the buffer's first byte
  std::string Straddling;  // a line that lies partly before the buffer
  int Error = 0;

  // The line of length `length` that ends before at, if there is one:
  // nothing between its start and its end may end a line.
  void Offer(off_t end, size_t length) {
    const off_t start = end - static_cast<off_t>(length);
    std::string_view line;
    if (start >= Base) {
      line = std::string_view(Buffer.data() + (start - Base), length);
    } else {
      if (const int error = ReadAt(Fd, start, length, Straddling)) {
        Error = error;
        return;
      }
      line = Straddling;
    }
    if (!HasLineEnd(line)) Scan.Found(line, start);
  }

  // A step's lines, in the file's order.
  [[gnu::noinline]] void OfferAll(off_t offset, const uint64_t (&offered)[MostLengths]) {
    uint64_t any = 0;
    for (size_t i = 0; i < Count; ++i) any |= offered[i];
    for (; any != 0 && Error == 0; any &= any - 1) {
      const int bit = std::countr_zero(any);
      for (size_t i = 0; i < Count; ++i)
        if ((offered[i] >> bit & 1) != 0) Offer(offset + bit, Backs[i].Length);
    }
  }

  // The buffer's steps while the byte after each is there too, or all of
  // them at the end; where they stop.
  size_t GoThrough(Steps& steps, size_t filled, bool ended) {
    size_t at = 0;
    // On copies, which the compiler can keep apart from the buffer's bytes.
    Steps state = steps;
    Back backs[MostLengths];
    std::copy(Backs, Backs + MostLengths, backs);
    const std::span<const Back> looked(backs, Count);
    const char* data = Buffer.data();
    uint64_t offered[MostLengths];
    for (; at + Step < filled && Error == 0; at += Step)
      if (state.Go(data + at, Base + static_cast<off_t>(at), Step, data[at + Step] == '\n', looked, offered))
        OfferAll(Base + static_cast<off_t>(at), offered);
    if (ended && at < filled && Error == 0) {
      std::fill(Buffer.begin() + static_cast<ptrdiff_t>(filled), Buffer.begin() + static_cast<ptrdiff_t>(at + Step),
                '\0');
      if (state.Go(data + at, Base + static_cast<off_t>(at), filled - at, false, looked, offered))
        OfferAll(Base + static_cast<off_t>(at), offered);
      at = filled;
    }
    steps = state;
    return at;
  }
};

}  // namespace

int ScanLines(int fd, LineScan& scan) {
  Scanner scanner(fd, scan);
  Steps steps;
  std::string& buffer = scanner.Buffer;
  buffer.assign(scan.ReadSize + 2 * Step + 2, '\0');
  size_t filled = 0;  // bytes in the buffer not yet gone through
  bool ended = false;
  while (!ended && scanner.Error == 0) {
    CheckBreak();
    const ssize_t n = SysRead(fd, buffer.data() + filled, scan.ReadSize);
    if (n < 0) return ReadError();
    size_t got = static_cast<size_t>(n);
    if (const void* mark = std::memchr(buffer.data() + filled, EndOfFileMark, got)) {
      got = static_cast<size_t>(static_cast<const char*>(mark) - (buffer.data() + filled));
      scan.EndMark = scanner.Base + static_cast<off_t>(filled + got);
      ended = true;
    }
    ended = ended || n == 0;
    filled += got;
    const size_t at = scanner.GoThrough(steps, filled, ended);
    std::memmove(buffer.data(), buffer.data() + at, filled - at);
    filled -= at;
    scanner.Base += static_cast<off_t>(at);
  }
  scan.LoneLineFeed = steps.LoneLineFeeds != 0;
  if (scanner.Error != 0) return scanner.Error;
  // The last line, which the file's end ends.
  const size_t last = static_cast<size_t>(scanner.Base - steps.LineStart());
  for (size_t i = 0; i < scanner.Count && last > 0; ++i)
    if (scanner.Backs[i].Length == last) scanner.Offer(scanner.Base, last);
  return scanner.Error;
}

int LineBefore(int fd, off_t start, std::string& line) {
  line.clear();
  if (start <= 0) return 0;
  // The line end before start: a line feed, a carriage return, or both.
  std::string end;
  const off_t endFrom = std::max<off_t>(0, start - 2);
  if (const int error = ReadAt(fd, endFrom, static_cast<size_t>(start - endFrom), end)) return error;
  off_t lineEnd = start - 1;
  if (end.size() == 2 && end == "\r\n") lineEnd = start - 2;
  // Its start: after the line end before it, looked for backwards.
  constexpr size_t Chunk = 4096;
  off_t lineStart = lineEnd;
  std::string chunk;
  while (lineStart > 0) {
    const off_t from = std::max<off_t>(0, lineStart - static_cast<off_t>(Chunk));
    if (const int error = ReadAt(fd, from, static_cast<size_t>(lineStart - from), chunk)) return error;
    const size_t at = chunk.find_last_of("\r\n");
    if (at != std::string::npos) {
      lineStart = from + static_cast<off_t>(at) + 1;
      break;
    }
    lineStart = from;
  }
  const size_t length = std::min(static_cast<size_t>(lineEnd - lineStart), MostScannedLength);
  return ReadAt(fd, lineStart, length, line);
}
