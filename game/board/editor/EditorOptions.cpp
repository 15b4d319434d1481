/*
 * Reads the editor's command line and finds the folder where the repository keeps its levels.
 * Parse walks the arguments once from left to right and gives up at the first bad one, with the
 * reason in error. FindRepositoryLevelsDir depends only on the file system and supplies the
 * default when no levels folder was named.
 */
#include "game/board/editor/EditorOptions.h"

#include <charconv>
#include <filesystem>

namespace tt {
namespace {

// The whole string must be a number above 0: "5x", "0", "-3" and a value too large for int are
// refused, and out then keeps its old value.
bool ParsePositive(const std::string& s, int& out) {
  if (s.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v <= 0) return false;
  out = v;
  return true;
}

}  // namespace

std::optional<EditorOptions> EditorOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  EditorOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      // A following option does not count as a value, so "--shots --headless" is an error and not
      // a folder named --headless.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // Moving i on here keeps the main loop from reading the value as an option of its own.
      out = args[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--shots") {
      if (!value(o.shotsDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--levels") {
      if (!value(o.levelsDir)) return std::nullopt;
    } else if (a == "--load") {
      std::string v;
      if (!value(v)) return std::nullopt;
      // Splits at the first dash: "2-5" gives 2 and 5. In "2--5" the second part is "-5", which
      // ParsePositive refuses.
      std::size_t dash = v.find('-');
      if (dash == std::string::npos || !ParsePositive(v.substr(0, dash), o.loadChapter) ||
          !ParsePositive(v.substr(dash + 1), o.loadLevel)) {
        error = "--load takes CHAPTER-LEVEL, like 2-5, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

std::string EditorOptions::Usage(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --load C-L       open chapter C, level L for editing\n"
         "  --levels DIR     the levels folder read and written (default: the repository's\n"
         "                   assets/Levels, else the current folder)\n"
         "  --headless       build the screen offscreen, write a screenshot and exit\n"
         "  --shots DIR      where the headless screenshot goes (default: the current folder)\n"
         "  --assets DIR     the packaged resources (default: the build's)\n"
         "  --help           this text\n";
}

std::string FindRepositoryLevelsDir(const std::vector<std::string>& starts) {
  namespace fs = std::filesystem;
  // Earlier starts win: a later one is tried only when no folder above the earlier one matches.
  for (const std::string& s : starts) {
    if (s.empty()) continue;
    std::error_code ec;
    fs::path p = fs::absolute(s, ec);
    if (ec) continue;
    for (; !p.empty(); p = p.parent_path()) {
      // The error code overloads make an unreadable folder count as no match instead of throwing.
      if (fs::is_regular_file(p / "CMakeLists.txt", ec) && fs::is_regular_file(p / "assets" / "CMakeLists.txt", ec) &&
          fs::is_directory(p / "assets" / "Levels", ec))
        return (p / "assets" / "Levels").string();
      // The root folder is its own parent, so without this stop the climb would never end.
      if (p == p.parent_path()) break;
    }
  }
  return ".";
}

}  // namespace tt
