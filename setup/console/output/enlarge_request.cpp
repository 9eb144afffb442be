#include "console/output/enlarge_request.h"

#include <algorithm>
#include <sstream>

#include "console/console.h"
#include "console/short_screen.h"

namespace {

// Holds "80 x 25" together on one line; a space once wrapped.
constexpr char Unbroken = '\x1f';

std::string SizeText(int cols, int rows) {
  return std::to_string(cols) + Unbroken + "x" + Unbroken + std::to_string(rows);
}

// Words to lines of at most width; a word longer than that is cut.
void AppendWrapped(std::vector<std::string>& lines, const std::string& text, size_t width) {
  std::istringstream words(text);
  std::string line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    for (; line.size() > width; line.erase(0, width)) lines.push_back(line.substr(0, width));
  }
  if (!line.empty()) lines.push_back(line);
  for (std::string& each : lines) std::replace(each.begin(), each.end(), Unbroken, ' ');
}

}  // namespace

std::vector<std::string> EnlargeRequest(int cols, int rows) {
  std::vector<std::string> paragraphs = {"This program needs a terminal of at least " +
                                             SizeText(ScreenCols, ShortScreenRows) + " characters; this one has " +
                                             SizeText(cols, rows) + ".",
                                         "Please make it larger: the program goes on as soon as it fits."};
  // A BBS terminal at 80 x 24 gives one row to its status line.
  if (cols >= ScreenCols && rows == ShortScreenRows - 1)
    paragraphs.insert(paragraphs.begin() + 1, "A BBS terminal's status line takes a row: turn it off.");
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs)
    AppendWrapped(lines, paragraph, static_cast<size_t>(cols > 0 ? cols : 1));
  return lines;
}
