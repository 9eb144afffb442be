#pragma once
// The menus' marker: character 251 in light green in column 1 of MenuRow.

// Draws it on row of the whole screen; the cursor is left in column 2.
void DrawMarker(int row);
// Blanks column 1 of the cursor's row.
void EraseMarker();
// Moves it one row up (-1) or down (+1) from the cursor's row, wrapping
// between firstRow and lastRow, and stores the new row in MenuRow.
void MoveMarker(int delta, int firstRow, int lastRow);
