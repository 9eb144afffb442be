#pragma once
// The command line: with no arguments the teaser just runs.
#include <string>

#include "terminal_caps.h"

struct TeaserOptions {
  bool FullScreen = false;
  std::optional<TerminalColours> Colours;
  std::optional<TerminalCharset> Charset;
  std::optional<TerminalGraphics> Graphics;
};

enum class OptionsAction { Run, Help, Version, UsageError };

struct ParsedOptions {
  OptionsAction Action = OptionsAction::Run;
  TeaserOptions Options;
  std::string Error;  // one line, for a usage error
};

ParsedOptions ParseOptions(int argc, const char* const argv[]);

extern const char* const HelpText;
extern const char* const UsageHint;
