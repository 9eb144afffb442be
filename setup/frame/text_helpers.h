#pragma once
// Small text helpers. Texts are at most 255 characters of code page 437.
#include <bitset>
#include <string>
#include <string_view>

#include "console/visible_text.h"  // the control characters kept off the terminal

constexpr size_t MaxTextLength = 255;
using CharSet = std::bitset<256>;

CharSet CharSetOf(std::string_view chars);
std::string PadLeft(std::string_view text, int width);
std::string TrimSpaces(std::string_view text);
char UpCaseChar(char c);
std::string UpCaseString(std::string_view text);
// A directory as paths are joined to it: ending in a backslash (a Linux path,
// one that starts with "/", in a slash), unless empty or already so.
std::string WithBackslash(std::string dir);
// A path as a shell takes it, quoted where it must be.
std::string ShellWord(const std::string& path);
// 1-based position of the n-th word's first character; 0 when there is none.
int FindWordStart(int n, std::string_view text, const CharSet& delimiters);
std::string NthWord(int n, std::string_view text, const CharSet& delimiters);
