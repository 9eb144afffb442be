#pragma once
// The program's standard text streams, bound to the console. Every write
// statement to ConsoleOut is shown at once by the console's writing rules,
// in pieces of at most the stream buffer's 128 bytes; a line read from
// ConsoleIn runs the console's line editor when the buffer is used up.
// Plain records rather than iostreams: the end of the program may unwind
// out of a write, which an iostream would swallow.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ConsoleOutStream {};
struct ConsoleInStream {
  int ReadPos = 0, ReadEnd = 0;
};

extern ConsoleOutStream ConsoleOut;
extern ConsoleInStream ConsoleIn;

constexpr std::string_view LineEnd = "\r\n";

ConsoleOutStream& operator<<(ConsoleOutStream& out, std::string_view text);
ConsoleOutStream& operator<<(ConsoleOutStream& out, const std::string& text);
ConsoleOutStream& operator<<(ConsoleOutStream& out, const char* text);
ConsoleOutStream& operator<<(ConsoleOutStream& out, char c);
ConsoleOutStream& operator<<(ConsoleOutStream& out, long number);

// Reads the rest of the current input line (refilling the buffer with a new
// line when it is used up) and skips its line end, as a Pascal readln.
std::string ReadLine(ConsoleInStream& in);

// Drops whatever ConsoleIn still holds and lets ConsoleOut write to the
// screen again, so that a new run starts afresh.
void ResetConsoleStreams();

// Where ConsoleOut's text goes instead of the screen, for a run that no
// screen shows (the commands for scripts): each piece as written, and
// whether it belongs to an error message. An empty sink is the screen.
using ConsoleOutSink = std::function<void(std::string_view piece, bool errorMessage)>;
void SetConsoleOutSink(ConsoleOutSink sink);
// What ConsoleOut writes from here on is an error message. The screen shows
// it like any text; a sink is told.
void StartErrorMessage();
