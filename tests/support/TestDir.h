#pragma once
// A folder of the running test's own under the system temp folder, emptied first. The
// name carries the process id and the test's name so parallel runs never share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace tt::testing {

inline std::filesystem::path FreshTestDir(const std::string& tag) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tt-" + tag + "-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace tt::testing
