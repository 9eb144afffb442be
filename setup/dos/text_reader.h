#pragma once
// DOS text files read line by line: a carriage return ends a line, a line
// feed right after it is skipped, character 26 ends the file. Names are DOS
// paths, found whatever their case on disk.
//
// Every operation returns 0 or the DOS error of the reader's first failure,
// which stays with the reader: the caller stops with InOutCheck where it
// reads.
#include <string>
#include <string_view>

struct TextReader {
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();  // closes the file; the end of the program unwinds past CloseText

  int Error = 0;
  int Fd = -1;
  std::string Buffer;
  size_t Pos = 0, End = 0;
  bool Ended = false;  // physical end, character 26 or a failure reached
};

int OpenTextForReading(TextReader& reader, std::string_view dosPath);
// The next line whole, without its end; empty text at the end of the file.
// Copies keep another program's long lines as they are.
int ReadRawLine(TextReader& reader, std::string& line);
// The next line cut to 255 characters, as the program's own files hold them.
int ReadTextLine(TextReader& reader, std::string& line);
// True at the end of the data, at a character 26 or after a failure.
bool TextEof(TextReader& reader);
int CloseText(TextReader& reader);
