#pragma once
// DOS text lines read whole: the same line rules as ReadTextLine (a
// carriage return ends a line, a line feed right after it is skipped,
// character 26 ends the file) but no line is cut, so a file can be copied
// line by line without shortening another program's long line. Works on a
// TextReader opened with OpenTextForReading; TextEof and CloseText apply.
#include <string>

#include "dos/text_file.h"

// The next line whole, without its end; empty text at the end of the file.
std::string ReadRawLine(TextReader& reader);
