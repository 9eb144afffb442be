#include "dos/end_of_file.h"

size_t LengthKeptByAppend(std::string_view fileEnd, size_t fileEndStart) {
  const size_t searchStart = fileEnd.size() > EndMarkSearchLength ? fileEnd.size() - EndMarkSearchLength : 0;
  const size_t mark = fileEnd.find(EndOfFileMark, searchStart);
  return fileEndStart + (mark == std::string_view::npos ? fileEnd.size() : mark);
}
