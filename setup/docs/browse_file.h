#pragma once
// The full-screen text browser over the line store: 24 lines at a time in
// black on light grey, a yellow on red status bar on row 25.

// Shows the store from line 1 until Escape, then clears the whole screen in
// attribute 7. Expects a LoadBrowseFile before it.
void BrowseFile();
void DrawBrowseStatus();
void DrawBrowsePage(int top);
