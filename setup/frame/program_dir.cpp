#include "frame/program_dir.h"

#include <filesystem>

#include "frame/frame_state.h"

std::string ProgramDir() {
  if (Frame.ExecutablePath.empty()) return {};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(Frame.ExecutablePath, error);
  std::string dir = full.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
