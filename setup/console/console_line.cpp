#include <algorithm>

#include "console/console.h"
#include "console/pc_keys.h"

namespace {

void Echo(char c) { ConsoleWrite(std::string_view(&c, 1)); }

void EraseOne(int& n) {
  if (n == 0) return;
  ConsoleWrite("\b \b");
  --n;
}

bool Recall(int& n, int mark) {
  const unsigned char c = static_cast<unsigned char>(Console.LineBuffer[n]);
  if (n >= mark || c < 32) return false;
  Echo(static_cast<char>(c));
  ++n;
  return true;
}

}  // namespace

int ReadConsoleLine() {
  char* buffer = Console.LineBuffer;
  int n = 0;
  int mark = Console.LineMark;
  for (;;) {
    Console.PendingScan = 0;
    const uint8_t key = GetKey();
    switch (key) {
      case PcKey::Backspace:
      case PcKey::CtrlS:
        EraseOne(n);
        break;
      case PcKey::Escape:
      case PcKey::CtrlA:
      case PcKey::CtrlBackspace:
        while (n > 0) EraseOne(n);
        break;
      case PcKey::CtrlD:
        Recall(n, mark);
        break;
      case PcKey::CtrlF:
        while (Recall(n, mark)) {
        }
        break;
      case PcKey::Enter:
        ConsoleWrite("\r\n");
        buffer[n] = '\r';
        buffer[n + 1] = '\n';
        Console.LineMark = static_cast<uint16_t>(mark);
        Console.LineLimit = DefaultLineLimit;
        return n + 2;
      default:
        if (key < 32 || n >= std::min<int>(Console.LineLimit, sizeof Console.LineBuffer - 2)) break;
        buffer[n] = static_cast<char>(key);
        Echo(static_cast<char>(key));
        ++n;
        mark = std::max(mark, n);
    }
  }
}
