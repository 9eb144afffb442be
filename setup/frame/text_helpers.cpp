#include "frame/text_helpers.h"

#include <algorithm>
#include <cctype>

CharSet CharSetOf(std::string_view chars) {
  CharSet set;
  for (unsigned char c : chars) set.set(c);
  return set;
}

std::string PadLeft(std::string_view text, int width) {
  std::string result(text);
  if (static_cast<int>(text.size()) < width) result.insert(0, width - text.size(), ' ');
  if (result.size() > MaxTextLength) result.resize(MaxTextLength);
  return result;
}

std::string TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

char UpCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string UpCaseString(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpCaseChar(c);
  return result;
}

std::string WithBackslash(std::string dir) {
  // A Linux path is joined with its own separator: a backslash is part of
  // a name there.
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir;
  dir += dir.front() == '/' ? '/' : '\\';
  return dir;
}

std::string ShellWord(const std::string& path) {
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("/._-+,:@%").find(char(c)) != std::string_view::npos;
  });
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int FindWordStart(int n, std::string_view text, const CharSet& delimiters) {
  auto isDelimiter = [&](size_t pos) { return delimiters.test(static_cast<unsigned char>(text[pos - 1])); };
  int count = 0;
  size_t pos = 1;
  while (pos <= text.size() && count != n) {
    while (pos <= text.size() && isDelimiter(pos)) ++pos;
    if (pos <= text.size()) ++count;
    if (count == n) return static_cast<int>(pos);
    while (pos <= text.size() && !isDelimiter(pos)) ++pos;
  }
  return 0;
}

std::string NthWord(int n, std::string_view text, const CharSet& delimiters) {
  const int start = FindWordStart(n, text, delimiters);
  if (start == 0) return {};
  std::string word;
  for (size_t pos = start; pos <= text.size() && !delimiters.test(static_cast<unsigned char>(text[pos - 1])); ++pos)
    word += text[pos - 1];
  return word;
}
