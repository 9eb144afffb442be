#include "lord/module_list.h"

void InstallModule(const std::string&, const std::string&) {}
void RemoveModule(const std::string&, const std::string&) {}
