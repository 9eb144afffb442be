#include "config/misc_options_screen.h"

void MiscOptionsScreen() {}
