#include "console/console.h"

#include <algorithm>

#include "console/program_end.h"

ConsoleState Console;

namespace {

constexpr int BreakExitCode = 255;
constexpr int MaxKeysDrained = 4096;

// Ending marks the output from here on as the end's, which a terminal that
// has stopped reading may not hold up.
[[noreturn]] void EndBySignal(int exitCode) {
  Console.Ending = true;
  EndProgram(exitCode);
}

void SetCursor(int x, int y) {
  Console.CursorX = static_cast<uint8_t>(x);
  Console.CursorY = static_cast<uint8_t>(y);
}

void FillRow(int y, int left, int right, uint8_t attr) {
  for (int x = left; x <= right; ++x) Console.Screen[y][x] = Cell{' ', attr};
}

void ScrollWindowUp() {
  const auto& w = Console.ConsoleWindow;
  for (int y = w.Top; y < w.Bottom; ++y)
    std::copy(&Console.Screen[y + 1][w.Left], &Console.Screen[y + 1][w.Right + 1], &Console.Screen[y][w.Left]);
  FillRow(w.Bottom, w.Left, w.Right, Console.CurrentAttr);
}

void LineFeedStep(int& y) {
  if (y + 1 > Console.ConsoleWindow.Bottom)
    ScrollWindowUp();
  else
    ++y;
}

// The writing rules, without the Ctrl-Break check.
void PutPiece(std::string_view piece) {
  const auto& w = Console.ConsoleWindow;
  int x = Console.CursorX, y = Console.CursorY;
  for (unsigned char c : piece) {
    switch (c) {
      case '\r':
        x = w.Left;
        break;
      case '\n':
        LineFeedStep(y);
        break;
      case '\b':
        if (x > w.Left) --x;
        break;
      case '\a':
        Console.Binding->Beep();
        break;
      default:
        Console.Screen[y][x] = Cell{c, Console.CurrentAttr};
        if (++x > w.Right) {
          x = w.Left;
          LineFeedStep(y);
        }
    }
  }
  SetCursor(x, y);
}

}  // namespace

void ConsoleStart(Display& display) {
  Console.Binding = &display;
  Console.PendingScan = 0;
  Console.ConsoleWindow = ConsoleWindowCorners{};
  Console.NormalAttr = Console.Screen[Console.CursorY][Console.CursorX].Attr & 0x7F;
  Console.CurrentAttr = Console.NormalAttr;
  Console.LineLimit = DefaultLineLimit;
  Console.LineMark = 0;
  RegisterExitStep([] { Console.Binding->Finish(Console); });
}

void ResetConsoleScreen() {
  for (auto& row : Console.Screen)
    for (Cell& cell : row) cell = Cell{};
  Console.CursorX = Console.CursorY = 0;
  Console.FocusCol = Console.FocusRow = -1;
  RestoreCursor();
}

void MoveCursor(int col, int row) {
  const auto& w = Console.ConsoleWindow;
  if (col < 1 || row < 1) return;
  const int x = w.Left + col - 1, y = w.Top + row - 1;
  if (x > w.Right || y > w.Bottom) return;
  SetCursor(x, y);
}

int CursorCol() { return Console.CursorX - Console.ConsoleWindow.Left + 1; }

int CursorRow() { return Console.CursorY - Console.ConsoleWindow.Top + 1; }

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || left > right || right > ScreenCols) return;
  if (top < 1 || top > bottom || bottom > ScreenRows) return;
  Console.ConsoleWindow = ConsoleWindowCorners{static_cast<uint8_t>(left - 1), static_cast<uint8_t>(top - 1),
                                               static_cast<uint8_t>(right - 1), static_cast<uint8_t>(bottom - 1)};
  SetCursor(left - 1, top - 1);
}

void ClearWindow() {
  const auto& w = Console.ConsoleWindow;
  for (int y = w.Top; y <= w.Bottom; ++y) FillRow(y, w.Left, w.Right, Console.CurrentAttr);
  SetCursor(w.Left, w.Top);
  // A marker in the window is gone with it.
  if (Console.FocusRow >= w.Top && Console.FocusRow <= w.Bottom && Console.FocusCol >= w.Left &&
      Console.FocusCol <= w.Right)
    Console.FocusRow = Console.FocusCol = -1;
}

void SetForeground(uint8_t colour) {
  const uint8_t blink = colour >= 16 ? 0x80 : 0x00;
  Console.CurrentAttr = static_cast<uint8_t>((Console.CurrentAttr & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(uint8_t colour) {
  Console.CurrentAttr = static_cast<uint8_t>((Console.CurrentAttr & 0x8F) | ((colour & 0x07) << 4));
}

bool KeyWaiting() { return Console.PendingScan != 0 || Console.Binding->KeyWaiting(); }

uint8_t GetKey() {
  uint8_t result;
  if (Console.PendingScan != 0) {
    result = Console.PendingScan;
    Console.PendingScan = 0;
  } else {
    if (!Console.Binding->KeyWaiting()) Console.Binding->Show(Console);
    const KeyPress key = Console.Binding->TakeKey();
    if (key.Char != 0) {
      result = key.Char;
    } else if (key.Scan != 0) {
      Console.PendingScan = key.Scan;
      result = 0;
    } else {
      result = 3;
    }
  }
  CheckBreak();
  return result;
}

void PutTextAt(std::string_view text, int row, int col) {
  int cell = (row - 1) * ScreenCols + (col - 1);
  for (unsigned char c : text) {
    if (cell >= ScreenCols * ScreenRows) break;
    if (cell >= 0) Console.Screen[cell / ScreenCols][cell % ScreenCols].Char = c;
    ++cell;
  }
}

void WaitMs(uint16_t ms) {
  if (ms == 0) return;
  Console.Binding->Show(Console);
  Console.Binding->SleepNs(uint64_t{ms} * 1000000);
}

void HideCursor() {
  Console.CursorStart = CursorHiddenBit;
  Console.CursorEnd = 0;
}

void RestoreCursor() {
  Console.CursorStart = CharHeight - 2;
  Console.CursorEnd = CharHeight - 1;
}

bool CursorVisible(const ConsoleState& console) { return (console.CursorStart & CursorHiddenBit) == 0; }

int ShownRows() { return Console.Binding && Console.Binding->OneRowShort() ? ScreenRows - 1 : ScreenRows; }

TerminalCursor TerminalCursorOf(const ConsoleState& console, bool forScreenReader) {
  if (!forScreenReader) return {console.CursorY, console.CursorX, CursorVisible(console)};
  const bool onMarker = console.FocusRow >= 0 && console.FocusRow < ScreenRows && console.FocusCol >= 0 &&
                        console.FocusCol < ScreenCols &&
                        console.Screen[console.FocusRow][console.FocusCol].Char == MenuMarker;
  if (onMarker) return {console.FocusRow, console.FocusCol, true};
  return {console.CursorY, console.CursorX, true};
}

void ConsoleWrite(std::string_view piece) {
  PutPiece(piece);
  CheckBreak();
}

void ForgetSignals() {
  Console.BreakSeen = false;
  Console.EndSignal = 0;
  Console.Ending = false;
}

void NotifyBreak() { Console.BreakSeen.store(true, std::memory_order_relaxed); }

void NotifyEndSignal(int signalNumber) { Console.EndSignal.store(signalNumber, std::memory_order_relaxed); }

void CheckBreak() {
  if (const int signalNumber = Console.EndSignal.exchange(0)) EndBySignal(128 + signalNumber);
  if (!Console.BreakSeen.exchange(false)) return;
  Console.Ending = true;
  Console.PendingScan = 0;
  // A binding hands a pending break or end back without taking a key, and
  // keys may keep coming: the drain stops at either, and at a bound.
  for (int left = MaxKeysDrained; left > 0 && Console.Binding->KeyWaiting(); --left) {
    if (Console.BreakSeen || Console.EndSignal) break;
    Console.Binding->TakeKey();
  }
  if (const int signalNumber = Console.EndSignal.exchange(0)) EndBySignal(128 + signalNumber);
  PutPiece("^C\r\n");
  EndProgram(BreakExitCode);
}
