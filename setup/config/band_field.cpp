#include "config/band_field.h"

#include "console/console.h"
#include "console/console_streams.h"
#include "frame/colour_text.h"
#include "frame/number_text.h"
#include "frame/read_field.h"

void WriteLabelled(std::string_view label, std::string_view value) {
  WriteColored(label);
  ConsoleOut << value << LineEnd;
}

std::string ShownAsNumber(std::string_view text) { return GroupThousands(TextToNumber(text)); }

void EditInBand(std::string& field, int col, int row, int bandWidth, int inputWidth) {
  MoveCursor(col, row);
  SetBackground(1);
  SetForeground(15);
  // Backspaces move the cursor back without erasing the band.
  ConsoleOut << std::string(bandWidth, ' ') << std::string(bandWidth, '\b');
  ReadField(field, inputWidth);
  SetBackground(0);
}
