#include "frame/program_dir.h"

#include <gtest/gtest.h>

#include "frame/frame_state.h"

namespace {

TEST(ProgramDir, IsTheExecutablesDirectoryWithItsSeparator) {
  Frame.ExecutablePath = "/opt/bbs/igm/igmsetup";
  EXPECT_EQ(ProgramDir(), "/opt/bbs/igm/");
  Frame.ExecutablePath = "/igmsetup";
  EXPECT_EQ(ProgramDir(), "/");
  Frame.ExecutablePath.clear();
}

}  // namespace
