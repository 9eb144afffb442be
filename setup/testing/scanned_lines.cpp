#include "testing/scanned_lines.h"

#include <algorithm>

namespace {

bool LookedFor(const std::vector<size_t>& lengths, size_t length) {
  return std::count(lengths.begin(), lengths.end(), length) > 0;
}

// The whole lines a scan passed over, each ended by CR LF.
void AddPassed(std::string_view passed, const std::vector<size_t>& lengths, std::vector<std::string>& lines,
               std::string& broken) {
  while (!passed.empty()) {
    const size_t end = passed.find("\r\n");
    if (end == std::string_view::npos) {
      broken = "a line passed over ends with CR LF";
      return;
    }
    if (LookedFor(lengths, end)) broken = "no line of a length looked for is passed over";
    lines.emplace_back(passed.substr(0, end));
    passed.remove_prefix(end + 2);
  }
}

}  // namespace

std::vector<std::string> ScannedLines(TextReader& reader, const std::vector<size_t>& lengths, std::string& broken) {
  std::vector<std::string> lines;
  bool scan = true;
  LineRun run;
  while (!TextEof(reader) && broken.empty()) {
    if (scan) {
      scan = ScanBufferedLines(reader, lengths, true, run);
      AddPassed(run.Passed, lengths, lines, broken);
      if (scan) {
        if (run.CrLf && !LookedFor(lengths, run.Line.size()))
          broken = "a scan stops at a line looked for or another end";
        lines.emplace_back(run.Line);
      }
      continue;
    }
    scan = true;
    std::string line;
    std::string_view piece;
    for (bool ended = false; !ended;) {
      if (ReadLinePiece(reader, piece, ended) != 0) broken = "no read error";
      line += piece;
    }
    lines.push_back(line);
  }
  return lines;
}
