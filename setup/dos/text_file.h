#pragma once
// DOS text files: lines end in carriage return and line feed, character 26
// ends the file, a line is cut to 255 characters on reading. Names are DOS
// paths, found whatever their case on disk.
//
// Every operation records the first failure as a DOS error number in the
// record's Error. When the record names a Location, a failure instead stops
// the program with the run-time error report for that location, as the
// input/output check does.
#include <string>
#include <string_view>
#include <vector>

struct TextReader {
  std::string Location;  // empty: the caller checks Error
  int Error = 0;
  int Fd = -1;
  std::string Buffer;
  size_t Pos = 0, End = 0;
  bool Ended = false;  // physical end or character 26 reached
};

// 0 or the DOS error.
int OpenTextForReading(TextReader& reader, std::string_view dosPath);
// The next line, without its end; empty text at the end of the file.
std::string ReadTextLine(TextReader& reader);
// True at the end of the data or at a character 26.
bool TextEof(TextReader& reader);
int CloseText(TextReader& reader);

// Replaces a file whole without ever leaving it half-written: the lines go
// into a temporary file in the same directory, which is flushed to disk and
// renamed over the old file only when complete.
struct FileReplacement {
  std::string Location;
  int Error = 0;
  std::string TargetPath;  // Linux path; a symbolic link's target
  std::string TempPath;
  int Fd = -1;
  std::string Pending;
};

// tempDosPath names the temporary file; empty picks a unique name.
int BeginReplacement(FileReplacement& file, std::string_view dosPath, std::string_view tempDosPath = {});
void WriteTextLine(FileReplacement& file, std::string_view line);
// Writes raw bytes, for lines carried through whole.
void WriteTextBytes(FileReplacement& file, std::string_view bytes);
// Flush, close, rename over the old file, flush the directory. On any
// failure the old file is as it was and the temporary file is removed.
int CommitReplacement(FileReplacement& file);
// The same in its two steps, for a caller that must tell a copy that could
// not be completed from one that could not be put in place.
int FinishReplacementCopy(FileReplacement& file);
int PutReplacementInPlace(FileReplacement& file);
void AbandonReplacement(FileReplacement& file);

// Writes a whole file of lines through a replacement; 0 or the DOS error.
int ReplaceTextFile(std::string_view dosPath, const std::vector<std::string>& lines, std::string_view location);

// Appends lines at the end of an existing file, cutting it first at the
// first character 26 in its last 128 bytes. Does not create the file.
int AppendTextLines(std::string_view dosPath, const std::vector<std::string>& lines, std::string_view location);

// Creates an empty file when none of that name exists; an existing file is
// never emptied. 0 or the DOS error.
int CreateFileIfMissing(std::string_view dosPath, std::string_view location);
