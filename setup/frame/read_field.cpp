#include "frame/read_field.h"

#include "console/console.h"
#include "console/console_streams.h"
#include "console/pc_keys.h"
#include "frame/text_helpers.h"

void ReadField(std::string& field, int limit) {
  ConsoleOut << field;
  for (;;) {
    const uint8_t key = GetKey();
    if (key == PcKey::Enter || key == PcKey::CtrlC || key == PcKey::Escape) break;
    if (key == PcKey::Backspace || key == PcKey::CtrlBackspace) {
      if (!field.empty()) {
        field.pop_back();
        ConsoleOut << "\b \b";
      }
    } else if (key == 0) {
      GetKey();
    } else if (key >= 32 && static_cast<int>(field.size()) < limit && field.size() < MaxTextLength) {
      field += static_cast<char>(key);
      ConsoleOut << static_cast<char>(key);
    }
  }
  ConsoleOut << LineEnd;
}
