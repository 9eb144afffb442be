#pragma once
// Where the picture goes in a terminal of a given size, in character cells
// that are taken to be twice as tall as wide.
struct TerminalLayout {
  int FirstColumn = 0;     // the first screen column shown
  int Left = 0, Top = 0;   // terminal cell of the picture's top left, from 0
  int Cols = 0, Rows = 0;  // the picture's cells
  // The part that the text can light, which alone is drawn each frame: its
  // rows of cells from the picture's top, and the screen rows they show.
  int BandTop = 0, BandRows = 0;
  int BandPixelTop = 0, BandPixelRows = 0;
  double ColumnsPerCell = 0, RowsPerCell = 0;  // screen pixels a cell covers
};

// `sharp`: the terminal shows real pixels (sixel, kitty), so the whole screen
// fits at any size. Character cells show at most 2 x 2 pixels each, and text
// of 8-pixel glyphs is legible only with one cell to at most 2 screen
// columns: a terminal too narrow for all 320 at that scale shows the right
// part, where the text comes in. The screen's rows below 78 never light, so
// a picture taller than the terminal loses only black at its bottom.
TerminalLayout LayOutPicture(int termCols, int termRows, bool sharp);
