#pragma once
#include <cstdint>

// One key for a menu: an extended key counts as its scan code. The value is
// returned as read; menus act on it upper-cased.
uint8_t ReadMenuKey();
