#include "dos/raw_lines.h"

#include <algorithm>

namespace {
constexpr char EndOfFileMark = 26;
}

std::string ReadRawLine(TextReader& reader) {
  std::string line;
  // TextEof fills the buffer and stops at an end-of-file mark under Pos.
  while (!TextEof(reader)) {
    const char* start = reader.Buffer.data() + reader.Pos;
    const char* end = reader.Buffer.data() + reader.End;
    const char* stop = std::find_if(start, end, [](char c) { return c == '\r' || c == EndOfFileMark; });
    line.append(start, stop);
    reader.Pos += static_cast<size_t>(stop - start);
    if (stop != end && *stop == '\r') {
      ++reader.Pos;
      if (!TextEof(reader) && reader.Buffer[reader.Pos] == '\n') ++reader.Pos;
      break;
    }
  }
  return line;
}
