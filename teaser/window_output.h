#pragma once
// The scroller in an SDL2 window, the only file that knows SDL.
#include "teaser_frame.h"

// Starts SDL's video; false when there is no display. Without
// SDL_VIDEODRIVER only the window system that DISPLAY or WAYLAND_DISPLAY
// names is tried, or on a Linux console its own screen (KMSDRM); SDL's
// offscreen and dummy drivers count only when SDL_VIDEODRIVER asks for them.
bool StartWindowVideo();

// Shows the frames until a key is pressed or the window is closed (Alt+Enter
// and F11 toggle full screen); false if the window could not be made.
bool RunTeaserWindow(TeaserState& teaser, bool fullScreen);
