#pragma once
// The scroller in an SDL2 window, the only file that knows SDL.
#include "teaser_frame.h"

// Starts SDL's video; false, with SDL shut down again, when there is no
// display. The offscreen and dummy drivers, which SDL falls back on by
// itself, count as a display only when SDL_VIDEODRIVER asks for them.
bool StartWindowVideo();

// Shows the frames until a key is pressed or the window is closed; false
// if the window could not be made.
bool RunTeaserWindow(TeaserState& teaser);
