#pragma once
// The scroller in the terminal, for machines without a display: block
// symbols straight from the band's blocks, ASCII art and pictures (sixel,
// kitty) through libchafa. The key that ends it is left unread for the
// program that runs next.
#include "options.h"
#include "teaser_frame.h"

// False, with nothing done, when standard input or output is no terminal.
// terminfoColours: the colour count of TERM's description (0 without one).
bool RunTeaserTerminal(TeaserState& teaser, const TeaserOptions& options, int terminfoColours);
