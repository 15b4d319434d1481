#pragma once
// Command line of the desktop runtime.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tt {

struct DesktopOptions {
  bool headless = false;
  bool autoplay = false;
  std::string shotsDir;     // empty: no screenshots
  std::string dataDir;      // empty: the default per-user folder
  std::string assetsDir;    // empty: the build's assets folder
  std::string settingsPath; // empty: settings.json beside the assets folder
  std::optional<uint64_t> seed;
  int chapter = 0, level = 0;  // --level C-L; 0 when not given
  bool decorate = false;       // --decorate: open the room decorating mode
  std::string demo;            // --demo NAME
  int maxLevels = 0;           // --levels N: stop the bot after N levels (0: headless default)
  // --ab ID.member=VALUE or --ab ID=JSON (repeatable): the host's A/B data over ab.json.
  std::vector<std::string> abOverrides;
  bool console = false;        // --console: the host's log switch is on from the start
  bool verbose = false;        // --verbose: every log line on the terminal too
  bool help = false;

  // Parses argv; on a bad argument returns nullopt and sets error to one clear line.
  static std::optional<DesktopOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage(const std::string& program);
  // Whether `item` has the form --ab takes; error says what is wrong.
  static bool ValidAbOverride(const std::string& item, std::string& error);
};

}  // namespace tt
