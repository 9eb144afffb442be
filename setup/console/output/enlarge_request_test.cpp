#include "console/output/enlarge_request.h"

#include <gtest/gtest.h>

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + " ";
  return text;
}

// Wraps to the terminal's width without cutting the size in two.
TEST(EnlargeRequestTest, WrapsToTheWidthKeepingTheSize) {
  for (int cols : {80, 40, 20, 12}) {
    SCOPED_TRACE(cols);
    const std::vector<std::string> lines = EnlargeRequest(cols, 10);
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(cols)) << line;
    const std::string text = Joined(lines);
    EXPECT_NE(text.find("80 x 24 characters"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(cols) + " x 10."), std::string::npos) << text;
    EXPECT_NE(text.find("as soon as it fits."), std::string::npos) << text;
  }
}

TEST(EnlargeRequestTest, OneRowShortNamesTheStatusLine) {
  EXPECT_NE(Joined(EnlargeRequest(80, 23)).find("status line takes a row"), std::string::npos);
  EXPECT_EQ(Joined(EnlargeRequest(80, 20)).find("status line"), std::string::npos);
  EXPECT_EQ(Joined(EnlargeRequest(79, 24)).find("status line"), std::string::npos);
}

}  // namespace
