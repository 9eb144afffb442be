#include "commands/plain_output.h"

#include "console/console.h"
#include "frame/text_helpers.h"

KeyPress PlainDisplay::TakeKey() {
  NotifyBreak();
  return KeyPress{};
}

void PlainLines::TakeConsoleText(std::string_view piece, bool errorMessage) {
  // The error message begins on a line of its own, even where the screen
  // shows it behind the text before it.
  if (errorMessage && !InError) {
    EndLine();
    InError = true;
  }
  for (char c : piece) {
    if (c == '\n')
      EndLine();
    else if (c != '\r')
      Pending += c;
  }
}

void PlainLines::Finish() { EndLine(); }

void PlainLines::EndLine() {
  const std::string line = TrimSpaces(Pending);
  Pending.clear();
  if (line.empty()) return;
  if (InError)
    ErrorLine(VisibleText(line));
  else
    Line(line);
}
