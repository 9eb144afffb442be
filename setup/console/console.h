#pragma once
// The text console: the 80 x 25 screen of cells, the current attribute, the
// output window, the cursor and the keyboard, as the program sees them.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/display.h"

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
constexpr uint8_t CharHeight = 16;  // the VGA's 16-line font
// The menus' selection mark in column 1 (a check mark), which a screen
// reader's cursor follows.
constexpr uint8_t MenuMarker = 251;

struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 0x07;
};

struct ConsoleWindowCorners {
  uint8_t Left = 0, Top = 0, Right = ScreenCols - 1, Bottom = ScreenRows - 1;  // 0-based, inclusive
};

// The longest line ConsoleIn takes unless a field asks for fewer.
constexpr uint16_t DefaultLineLimit = 126;
// Bit 5 of the cursor's start line hides it, as the PC's video BIOS does.
constexpr uint8_t CursorHiddenBit = 0x20;

struct ConsoleState {
  uint8_t CurrentAttr = 0x07;
  uint8_t NormalAttr = 0x07;
  ConsoleWindowCorners ConsoleWindow;
  Cell Screen[ScreenRows][ScreenCols];
  uint8_t CursorX = 0, CursorY = 0;                                  // 0-based screen cell
  uint8_t CursorStart = CharHeight - 2, CursorEnd = CharHeight - 1;  // scan lines; bit 5 of the start hides it
  uint8_t PendingScan = 0;
  // The menu's marker while one stands on the screen, where a screen
  // reader's cursor shows the selection; -1 when there is none.
  int8_t FocusCol = -1, FocusRow = -1;
  uint16_t LineLimit = DefaultLineLimit;
  // ConsoleIn's buffer: the last line entered stays in it for recall.
  char LineBuffer[128] = {};
  uint16_t LineMark = 0;
  std::atomic<bool> BreakSeen{false};
  std::atomic<int> EndSignal{0};  // a signal that asks for an orderly end
  // A break or an end signal has been acted on: the program is ending.
  std::atomic<bool> Ending{false};
  Display* Binding = nullptr;
};

extern ConsoleState Console;

// Start: takes the display, makes the window the whole screen, takes the
// attribute from the screen and registers the console's exit step.
void ConsoleStart(Display& display);
// A blank screen in attribute 7 with the cursor at its top-left corner, as
// the terminal shows itself when the program starts.
void ResetConsoleScreen();

void MoveCursor(int col, int row);
int CursorCol();
int CursorRow();
void SetWindow(int left, int top, int right, int bottom);
void ClearWindow();
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);
bool KeyWaiting();
uint8_t GetKey();
void PutTextAt(std::string_view text, int row, int col);
void WaitMs(uint16_t ms);
void HideCursor();
void RestoreCursor();
bool CursorVisible(const ConsoleState& console);
// The rows the terminal shows: ScreenRows, or one fewer (short_screen.h).
int ShownRows();

// Where the terminal's cursor stands and whether it shows: the console's
// cursor as the program has it; or, where the user keeps it for a screen
// reader (--cursor), always shown, on the menu's marker while there is one.
struct TerminalCursor {
  int Row, Col;  // 0-based
  bool Visible;
};
TerminalCursor TerminalCursorOf(const ConsoleState& console, bool forScreenReader);

// The write routine behind ConsoleOut: one piece of text by the console's rules.
void ConsoleWrite(std::string_view piece);
// The line editor behind ConsoleIn; returns the bytes now in LineBuffer
// (the line, carriage return and line feed).
int ReadConsoleLine();

// A run's start forgets the signals of an earlier run, before its handlers
// are installed: a signal that comes at any moment after is acted on.
void ForgetSignals();
// Safe to call from a signal handler.
void NotifyBreak();
void NotifyEndSignal(int signalNumber);
// Acted on at the end of every GetKey and after every piece written.
void CheckBreak();
