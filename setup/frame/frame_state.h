#pragma once
// The state that the menus share for one run; zeroed at start.
#include <cstdint>
#include <string>

struct FrameState {
  int16_t MenuRow = 0;
  bool NoticeShown = false;
  bool ConfigSaved = false;
  std::string ContinueBuffer;
  std::string ExecutablePath;  // the running program's own file
};

extern FrameState Frame;
