#pragma once
#include <filesystem>

// The module's delivered files, read from the source tree.
inline std::filesystem::path DistDir() { return std::filesystem::path(PROJECT_SOURCE_DIR) / "dist"; }
