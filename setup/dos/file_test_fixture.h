#pragma once
// A test fixture for the file layer's tests: a scratch directory of its own,
// with fixture files written and read back byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class FileTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file-layer-test-XXXXXX";
    Dir = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  long FileCount() const {
    return std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator());
  }
  std::filesystem::path Dir;
};
