#include "frame/number_text.h"

#include <charconv>

#include "frame/text_helpers.h"

int32_t TextToNumber(std::string_view input) {
  const std::string text = TrimSpaces(input);
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (!rest.empty() && rest[0] == '$') {
    base = 16;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return 0;
  uint64_t magnitude = 0;
  for (char c : rest) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    magnitude = magnitude * base + digit;
    if (magnitude > uint64_t{1} << 32) return 0;
  }
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

std::string NumberToText(int32_t number) { return std::to_string(number); }

std::string GroupThousands(int32_t number) {
  std::string text = NumberToText(number);
  const int firstDigit = text[0] == '-' ? 2 : 1;
  for (int k = static_cast<int>(text.size()) - 2; k > firstDigit; k -= 3) text.insert(k - 1, 1, ',');
  return text;
}
