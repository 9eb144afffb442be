#include "docs/browse_lines.h"

#include "console/console_streams.h"
#include "console/program_end.h"
#include "dos/dos_error.h"
#include "dos/text_reader.h"

BrowserState Browser;

void LoadBrowseFile(std::string_view fileName) {
  TextReader reader;
  if (OpenTextForReading(reader, fileName) != 0) {
    ConsoleOut << "error loading browse file" << LineEnd;
    EndProgram(0);
  }
  // Entries of a longer file loaded before must not show through.
  for (std::string& line : Browser.BrowseLines) line.clear();
  int count = 0;
  do {
    std::string line;
    InOutCheck(ReadTextLine(reader, line), "LoadBrowseFile");
    if (line.size() > BrowseLineWidth) line.resize(BrowseLineWidth);
    Browser.BrowseLines[count++] = std::move(line);
  } while (!TextEof(reader) && count < MaxBrowseLines);
  InOutCheck(CloseText(reader), "LoadBrowseFile");
  Browser.LineCount = count;
}
