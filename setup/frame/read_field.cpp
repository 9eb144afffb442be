#include "frame/read_field.h"

#include "console/console.h"
#include "console/console_streams.h"
#include "frame/text_helpers.h"

void ReadField(std::string& field, int limit) {
  ConsoleOut << field;
  for (;;) {
    const uint8_t key = GetKey();
    if (key == 13 || key == 3 || key == 27) break;
    if (key == 8 || key == 127) {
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
