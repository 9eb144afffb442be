#include "frame/menu_marker.h"

#include "console/console.h"
#include "console/console_streams.h"
#include "frame/frame_state.h"

namespace {
constexpr char MarkerChar = static_cast<char>(MenuMarker);

void WriteMarkerHere() {
  Console.CurrentAttr = 0x0A;
  ConsoleOut << " \r" << MarkerChar;
  Console.CurrentAttr = 0x07;
  Console.FocusCol = static_cast<int8_t>(Console.ConsoleWindow.Left);
  Console.FocusRow = static_cast<int8_t>(Console.CursorY);
}
}  // namespace

void DrawMarker(int row) {
  MoveCursor(1, row);
  WriteMarkerHere();
}

void EraseMarker() {
  ConsoleOut << "\r ";
  Console.FocusCol = Console.FocusRow = -1;
}

void MoveMarker(int delta, int firstRow, int lastRow) {
  EraseMarker();
  int row = CursorRow() + delta;
  if (row == firstRow - 1) row = lastRow;
  if (row == lastRow + 1) row = firstRow;
  Frame.MenuRow = static_cast<int16_t>(row);
  MoveCursor(CursorCol(), row);
  WriteMarkerHere();
}
