#include "terminal_layout.h"

#include <algorithm>
#include <cmath>

#include "teaser_frame.h"

namespace {

// A cell twice as tall as wide, over pixels 1.2 times as tall as wide,
// covers 5/3 as many screen rows as columns.
constexpr double RowsPerColumn = 5.0 / 3.0;
constexpr double LegibleColumnsPerCell = 2.0;

int CeilCells(double pixels, double perCell) { return static_cast<int>(std::ceil(pixels / perCell - 1e-9)); }

}  // namespace

TerminalLayout LayOutPicture(int termCols, int termRows, bool sharp) {
  termCols = std::max(termCols, 1);
  termRows = std::max(termRows, 1);
  double fit = std::max(double(ScreenWidth) / termCols, ScreenHeight / RowsPerColumn / termRows);
  double columnsPerCell = fit;
  if (!sharp && fit > LegibleColumnsPerCell) {
    // As large as legibility asks, while the rows the text reaches still fit.
    columnsPerCell = std::max(LegibleColumnsPerCell, BandRows / RowsPerColumn / termRows);
  }
  double rowsPerCell = columnsPerCell * RowsPerColumn;

  TerminalLayout layout;
  layout.ColumnsPerCell = columnsPerCell;
  layout.RowsPerCell = rowsPerCell;
  layout.Cols = std::min(termCols, CeilCells(ScreenWidth, columnsPerCell));
  layout.FirstColumn = std::max(0, ScreenWidth - static_cast<int>(std::lround(layout.Cols * columnsPerCell)));
  layout.Rows = std::min(termRows, CeilCells(ScreenHeight, rowsPerCell));
  layout.Left = (termCols - layout.Cols) / 2;
  layout.Top = (termRows - layout.Rows) / 2;

  layout.BandTop = static_cast<int>(BandLitTop / rowsPerCell);
  int bandEnd = std::min(layout.Rows, CeilCells(BandLitTop + BandLitRows, rowsPerCell));
  layout.BandRows = bandEnd - layout.BandTop;
  layout.BandPixelTop = static_cast<int>(layout.BandTop * rowsPerCell);
  int pixelEnd = std::min(ScreenHeight, static_cast<int>(std::lround(bandEnd * rowsPerCell)));
  layout.BandPixelRows = pixelEnd - layout.BandPixelTop;
  return layout;
}
