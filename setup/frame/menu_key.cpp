#include "frame/menu_key.h"

#include "console/console.h"

uint8_t ReadMenuKey() {
  uint8_t key = 0;
  if (KeyWaiting()) key = GetKey();
  if (key == 0) key = GetKey();
  return key;
}
