// Fuzz target for the command line: any arguments (NUL-separated bytes)
// give the screen, a command, or text to print and an exit code, and a
// failure always says why.
#include <cstdint>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "testing/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i)
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  const CommandLine line = ParseCommandLine(arguments, "  NAME=VALUE  a setting\n");
  if (line.Action == CommandAction::PrintAndEnd) {
    Require(!line.Out.empty() || !line.Err.empty(), "what ends at once prints something");
    if (line.ExitCode != 0) Require(!line.Err.empty(), "a failure says why");
  }
  return 0;
}
