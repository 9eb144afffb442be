#include "console/console_streams.h"

#include <algorithm>

#include "console/console.h"

ConsoleOutStream ConsoleOut;
ConsoleInStream ConsoleIn;

namespace {
constexpr size_t StreamBufferSize = 128;
ConsoleOutSink Sink;
bool InErrorMessage = false;
}  // namespace

ConsoleOutStream& operator<<(ConsoleOutStream& out, std::string_view text) {
  if (Sink) {
    Sink(text, InErrorMessage);
    return out;
  }
  do {
    const size_t piece = std::min(text.size(), StreamBufferSize);
    ConsoleWrite(text.substr(0, piece));
    text.remove_prefix(piece);
  } while (!text.empty());
  return out;
}

ConsoleOutStream& operator<<(ConsoleOutStream& out, const std::string& text) { return out << std::string_view(text); }

ConsoleOutStream& operator<<(ConsoleOutStream& out, const char* text) { return out << std::string_view(text); }

ConsoleOutStream& operator<<(ConsoleOutStream& out, char c) { return out << std::string_view(&c, 1); }

ConsoleOutStream& operator<<(ConsoleOutStream& out, long number) { return out << std::to_string(number); }

std::string ReadLine(ConsoleInStream& in) {
  if (in.ReadPos >= in.ReadEnd) {
    in.ReadEnd = ReadConsoleLine();
    in.ReadPos = 0;
  }
  std::string line;
  while (in.ReadPos < in.ReadEnd && Console.LineBuffer[in.ReadPos] != '\r') line += Console.LineBuffer[in.ReadPos++];
  in.ReadPos = in.ReadEnd;
  return line;
}

void ResetConsoleStreams() {
  ConsoleIn = ConsoleInStream{};
  Sink = nullptr;
  InErrorMessage = false;
}

void SetConsoleOutSink(ConsoleOutSink sink) {
  Sink = std::move(sink);
  InErrorMessage = false;
}

void StartErrorMessage() { InErrorMessage = true; }
