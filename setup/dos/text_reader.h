#pragma once
// DOS text files read line by line: a carriage return ends a line, a line
// feed right after it is skipped, character 26 ends the file. Names are DOS
// paths, found whatever their case on disk.
//
// Every operation returns 0 or the DOS error of the reader's first failure,
// which stays with the reader: the caller stops with InOutCheck where it
// reads. A break or an end signal ends the program between two reads, so
// that even an endless file is no trap.
#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "dos/dos_path.h"

struct TextReader {
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();  // closes the file; the end of the program unwinds past CloseText

  int Error = 0;
  int Fd = -1;
  std::string Buffer;
  size_t Pos = 0, End = 0;  // End stops at a character 26
  off_t BufferStart = 0;    // the file offset of the buffer's first byte
  size_t Filled = 0;        // the bytes the last read put into the buffer
  bool Ended = false;       // nothing more to read: physical end, character 26 or a failure
  // A lone line feed ends a line too, as in a list another program saved
  // with Linux line ends.
  bool LineFeedEndsLine = false;
  std::string Piece;  // a piece that does not lie whole in the buffer
};

// Only a regular file is read (anything else is access denied).
int OpenTextForReading(TextReader& reader, const DosFileName& name);

// The longest piece of a line held at once: copies carry longer lines of
// another program through piece by piece, as they are.
constexpr size_t MaxLinePiece = size_t{64} * 1024;
// The next piece of the current line, without its end: up to MaxLinePiece
// bytes; lineEnded tells whether the line's end (or the file's) came. The
// piece is the reader's own, good until the next call on the reader.
int ReadLinePiece(TextReader& reader, std::string_view& piece, bool& lineEnded);
// The next line cut to 255 characters, as the program's own files hold
// them; the rest of the line is read past without being held.
int ReadTextLine(TextReader& reader, std::string& line);
// A long file read for a few lines of known lengths goes by the lines that
// lie whole in the buffer, with no call for each line.
struct LineRun {
  std::string_view Passed;  // the whole lines gone by, with their ends, as they lie
  std::string_view Line;    // the line that stopped the run, without its end
  bool CrLf = false;        // whether that line ended with CR LF
};
// From a line's start: the lines lying whole in the buffer up to the first
// one of one of the lengths or, with onlyCrLf, the first not ended by CR LF
// (then every line passed ends with CR LF); true with that line in Line.
// False when no more lines lie whole in the buffer: the reader stands at the
// start of the next one, for ReadLinePiece. Nothing is read from the file.
bool ScanBufferedLines(TextReader& reader, std::span<const size_t> lengths, bool onlyCrLf, LineRun& run);
// The offset in the file of the next byte the reader takes, where bytes
// read can be told by their place in the file.
off_t TextOffset(const TextReader& reader);
// True at the end of the data, at a character 26 or after a failure.
bool TextEof(TextReader& reader);
int CloseText(TextReader& reader);
