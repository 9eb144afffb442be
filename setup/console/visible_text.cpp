#include "console/visible_text.h"

bool IsControlChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

size_t FindControlChar(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsControlChar(text[i])) return i;
  return std::string_view::npos;
}

std::string VisibleText(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string visible;
  for (char c : text) {
    if (!IsControlChar(c)) {
      visible += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    visible += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
  }
  return visible;
}
