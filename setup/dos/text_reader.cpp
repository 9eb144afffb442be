#include "dos/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/console.h"
#include "dos/dos_error.h"
#include "dos/end_of_file.h"
#include "dos/file_ops.h"
#include "dos/open_dos_file.h"

namespace {

constexpr size_t ReadChunk = 64 * 1024;
constexpr size_t MaxTextLine = 255;

int Fail(TextReader& reader, int error) {
  if (reader.Error == 0) reader.Error = error;
  reader.Ended = true;
  return reader.Error;
}

// Makes sure a byte is buffered; false at the end of the data.
bool Fill(TextReader& reader) {
  if (reader.Pos < reader.End) return true;
  if (reader.Ended || reader.Fd < 0) return false;
  CheckBreak();
  const ssize_t n = SysRead(reader.Fd, reader.Buffer.data(), reader.Buffer.size());
  if (n <= 0) {
    if (n < 0) Fail(reader, DosErrorFromErrno(errno, IoDirection::Reading));
    reader.Ended = true;
    return false;
  }
  reader.Pos = 0;
  reader.End = static_cast<size_t>(n);
  return true;
}

}  // namespace

TextReader::~TextReader() {
  if (Fd >= 0) close(Fd);
}

int OpenTextForReading(TextReader& reader, const DosFileName& name) {
  reader.Buffer.resize(ReadChunk);
  reader.Pos = reader.End = 0;
  reader.Ended = false;
  if (const int error = OpenDosFile(name, O_RDONLY, IoDirection::Reading, reader.Fd)) return Fail(reader, error);
  return 0;
}

bool TextEof(TextReader& reader) {
  if (!Fill(reader)) return true;
  if (reader.Buffer[reader.Pos] != EndOfFileMark) return false;
  reader.Ended = true;
  reader.Pos = reader.End;
  return true;
}

namespace {

// Reads on in the current line: at most keep bytes of it are appended to
// kept. With skipRest the rest of the line is read past; otherwise the
// reading stops where kept is full. True when the line's end came.
bool ReadOn(TextReader& reader, std::string& kept, size_t keep, bool skipRest) {
  // TextEof fills the buffer and stops at an end-of-file mark under Pos.
  while (!TextEof(reader)) {
    const char* start = reader.Buffer.data() + reader.Pos;
    const char* end = reader.Buffer.data() + reader.End;
    const char* stop = std::find_if(
        start, end, [&](char c) { return c == '\r' || c == EndOfFileMark || (c == '\n' && reader.LineFeedEndsLine); });
    const size_t length = static_cast<size_t>(stop - start);
    const size_t taken = std::min(length, keep - std::min(keep, kept.size()));
    kept.append(start, taken);
    if (!skipRest && taken < length) {
      reader.Pos += taken;
      return false;
    }
    reader.Pos += length;
    if (stop != end && *stop == '\n') {
      ++reader.Pos;
      return true;
    }
    if (stop != end && *stop == '\r') {
      ++reader.Pos;
      if (!TextEof(reader) && reader.Buffer[reader.Pos] == '\n') ++reader.Pos;
      return true;
    }
  }
  return true;
}

}  // namespace

int ReadLinePiece(TextReader& reader, std::string& piece, bool& lineEnded) {
  piece.clear();
  lineEnded = ReadOn(reader, piece, MaxLinePiece, false);
  return reader.Error;
}

int ReadTextLine(TextReader& reader, std::string& line) {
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
