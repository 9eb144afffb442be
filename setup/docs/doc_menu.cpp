#include "docs/doc_menu.h"

#include "frame/frame_state.h"

void DocMenu() { Frame.MenuRow = 4; }
