#pragma once
// A run as a sudo started it: in a child process, which first takes the
// run's identity from the module's directory as main does (for good, so
// never in the tests' own process), then runs the body. What the body
// returns, or the refusal, comes back; a child that dies is exit code -1.
#include <functional>
#include <string>

#include "commands/run_command.h"

CommandResult RunStartedByRoot(const std::string& moduleDir, const std::function<CommandResult()>& body);
