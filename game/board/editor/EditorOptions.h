#pragma once
// Command line of the level editor.
#include <optional>
#include <string>
#include <vector>

namespace tt {

struct EditorOptions {
  bool headless = false;
  std::string shotsDir;   // empty: headless runs write the screenshot into the current folder
  std::string assetsDir;  // empty: the build's assets folder
  std::string levelsDir;  // empty: the repository's assets/Levels, else the current folder
  int loadChapter = 0, loadLevel = 0;  // --load C-L; 0 when not given
  bool help = false;

  // Parses argv (without the program name); on a bad argument returns nothing and sets
  // error to one clear line.
  static std::optional<EditorOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage(const std::string& program);
};

// The source levels folder of the repository that holds one of `starts` (or lies above
// it): the first folder upwards with CMakeLists.txt, assets/CMakeLists.txt and
// assets/Levels. "." when there is none.
std::string FindRepositoryLevelsDir(const std::vector<std::string>& starts);

}  // namespace tt
