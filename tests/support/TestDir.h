#pragma once
// A folder of the running test's own under the system temp folder, emptied first. The
// name carries the process id and the test's name so parallel runs never share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tt::testing {

// A whole file as text; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::filesystem::path FreshTestDir(const std::string& tag) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tt-" + tag + "-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A view of the packaged resources at `from` in `to`, without the files named in `omit`
// (paths relative to `from`): folders on the way to an omitted file are made, everything
// else is linked, so the test builds no copy of the assets.
inline void LinkTreeWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<std::string>& omit, const std::string& rel = "") {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(from)) {
    const std::string name = (rel.empty() ? "" : rel + "/") + e.path().filename().string();
    bool omitted = false, above = false;
    for (const std::string& o : omit) {
      omitted |= o == name;
      above |= o.rfind(name + "/", 0) == 0;
    }
    if (omitted) continue;
    if (above) LinkTreeWithout(e.path(), to / e.path().filename(), omit, name);
    else fs::create_symlink(fs::absolute(e.path()), to / e.path().filename());
  }
}

}  // namespace tt::testing
