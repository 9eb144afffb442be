#include "console/memory_display.h"

#include <algorithm>
#include <memory>

#include "console/program_end.h"
#include "console/short_screen.h"

MemoryDisplay& MemoryDisplay::Type(std::string_view keys) {
  for (unsigned char c : keys) Key(c);
  return *this;
}

MemoryDisplay& MemoryDisplay::Key(uint8_t code) {
  Script.push_back(Step{KeyPress{code, 0}, false, {}});
  return *this;
}

MemoryDisplay& MemoryDisplay::Extended(uint8_t scan) {
  Script.push_back(Step{KeyPress{0, scan}, false, {}});
  return *this;
}

MemoryDisplay& MemoryDisplay::Break() {
  Script.push_back(Step{KeyPress{0, 0}, true, {}});
  return *this;
}

MemoryDisplay& MemoryDisplay::Then(std::function<void()> check) {
  Script.push_back(Step{KeyPress{}, false, std::move(check)});
  return *this;
}

uint8_t MemoryDisplay::CharAt(int col, int row) const { return Shown.Screen[row - 1][col - 1].Char; }

uint8_t MemoryDisplay::AttrAt(int col, int row) const { return Shown.Screen[row - 1][col - 1].Attr; }

std::string MemoryDisplay::RowText(int row) const { return TextAt(1, row, ScreenCols); }

std::string MemoryDisplay::TextAt(int col, int row, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= ScreenCols; ++c) text += static_cast<char>(CharAt(c, row));
  return text;
}

void MemoryDisplay::Show(const ConsoleState& console) {
  if (ShortTerminal) {
    auto view = std::make_unique<ConsoleState>();
    ShortScreenView(console, ShortScreenRows, *view);
    ShowAsItIs(*view);
  } else {
    ShowAsItIs(console);
  }
}

void MemoryDisplay::ShowAsItIs(const ConsoleState& console) {
  std::copy(&console.Screen[0][0], &console.Screen[0][0] + std::ptrdiff_t{ScreenRows} * ScreenCols,
            &Shown.Screen[0][0]);
  Shown.CursorX = console.CursorX;
  Shown.CursorY = console.CursorY;
  Shown.CursorStart = console.CursorStart;
  Shown.CursorEnd = console.CursorEnd;
}

void MemoryDisplay::RunChecks() {
  while (!Script.empty() && Script.front().Check) {
    auto check = std::move(Script.front().Check);
    Script.pop_front();
    Show(Console);
    check();
  }
}

bool MemoryDisplay::KeyWaiting() {
  RunChecks();
  return !Script.empty();
}

KeyPress MemoryDisplay::TakeKey() {
  RunChecks();
  if (Script.empty()) EndProgram(ScriptExhausted);
  const Step step = Script.front();
  Script.pop_front();
  if (step.IsBreak) NotifyBreak();
  return step.Key;
}

void MemoryDisplay::Finish(const ConsoleState& console) {
  Show(console);
  FinishedRun = true;
}
