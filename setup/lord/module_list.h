#pragma once
// The module's entry in Lord's list of in-game modules, 3RDPARTY.DAT.
#include <string>

void InstallModule(const std::string& commandLine, const std::string& displayName);
void RemoveModule(const std::string& commandLine, const std::string& displayName);
