#pragma once
// The machine's 8 x 16 console font, read from a PSF file (version 1 or 2,
// gzip'd or plain) and put in code page 437 order through its Unicode table.
#include <cstdint>
#include <string>
#include <vector>

#include "font_table.h"

struct FontLoad {
  bool Ok = false;
  FontTable Font{};
  std::string Error;
};

constexpr const char* ConsoleFontDir = "/usr/share/consolefonts";

FontLoad ParsePsfFont(const std::vector<uint8_t>& bytes);
FontLoad LoadPsfFile(const std::string& path);
// The first of the usual VGA 8 x 16 fonts found in the directory.
FontLoad LoadConsoleFont(const std::string& dir = ConsoleFontDir);
