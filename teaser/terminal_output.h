#pragma once
// The scroller in the terminal through libchafa, for machines without a
// display. The key that ends it is left unread for the program that runs next.
#include "teaser_frame.h"

void RunTeaserTerminal(TeaserState& teaser);
