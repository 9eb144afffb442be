#pragma once
// The module's delivered files, as the source tree holds them.
#include <filesystem>

inline const std::filesystem::path DistDir = std::filesystem::path(PROJECT_SOURCE_DIR) / "dist";
