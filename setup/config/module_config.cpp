#include "config/module_config.h"

ModuleConfigRecord ModuleConfig;

// Reading and writing the file come with the configuration screens.
void LoadModuleConfig(const std::string&) {}
void SaveModuleConfig(const std::string&) {}
