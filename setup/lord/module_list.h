#pragma once
// The module's entry in Lord's list of in-game modules, 3RDPARTY.DAT, and
// its announcement in Lord's news, Lognow.txt. Both routines take the
// module's command line and display name, write their progress below the
// main menu and return; a failed removal ends the program.
#include <string>
#include <string_view>

void InstallModule(const std::string& commandLine, const std::string& displayName);
void RemoveModule(const std::string& commandLine, const std::string& displayName);

// Writes the message in the current colour and ends the program with 1.
[[noreturn]] void FatalError(std::string_view message);
