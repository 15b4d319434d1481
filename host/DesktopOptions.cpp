/*
 * Turns a list of command-line words into one options record, and stops at the first word it
 * cannot accept. Parse walks the list once from left to right; an option with a value takes the
 * following word too, and numbers go through the strict helpers in the unnamed namespace. The --ab
 * form has its own check, which other code can call as well. The rule about options that exclude
 * each other comes after the walk, when the whole record is known.
 */
#include "host/DesktopOptions.h"

#include <charconv>

namespace tt {
namespace {

// Succeeds only when the whole text is a decimal number that fits 64 bits. For "12x" from_chars
// stops at the x, so p falls short of the end; a sign or a leading space is refused too.
bool ParseUInt(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Accepts 1 to 100000, which also keeps the cast to int lossless. A refused text leaves out as it
// was.
bool ParsePositive(const std::string& s, int& out) {
  uint64_t v;
  if (!ParseUInt(s, v) || v == 0 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

// Only printed in the error for an unknown option. Parse does not read it, so a new option has to
// be added here, in Parse and in Usage.
constexpr const char* kOptionNames =
    "--level --decorate --autoplay --headless --shots --levels --seed --data-dir --assets --settings --demo --ab --console "
    "--verbose --help";

std::string Placeholder(const std::string& option) {
  if (option == "--shots" || option == "--data-dir" || option == "--assets") return "DIR";
  if (option == "--settings") return "PATH";
  if (option == "--demo") return "widgets|cash|rewards";
  if (option == "--ab") return "ID.KEY=V";
  if (option == "--level") return "C-L";
  return "N";
}

}  // namespace

std::optional<DesktopOptions> DesktopOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  DesktopOptions o;
  // Starts at index 0, so the caller leaves the program name out; it would be taken for an unknown
  // option.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      // A next word starting with "--" counts as a missing value, so "--shots --headless" is an
      // error. A single dash passes: "--seed -5" gets through here and is refused by ParseUInt.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value (" + a + " " + Placeholder(a) + ")";
        return false;
      }
      // Advances the loop's own index, so the value is not read again as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--decorate") o.decorate = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--shots") { if (!value(o.shotsDir)) return std::nullopt; }
    else if (a == "--data-dir") { if (!value(o.dataDir)) return std::nullopt; }
    else if (a == "--assets") { if (!value(o.assetsDir)) return std::nullopt; }
    else if (a == "--settings") { if (!value(o.settingsPath)) return std::nullopt; }
    else if (a == "--demo") { if (!value(o.demo)) return std::nullopt; }
    else if (a == "--console") o.console = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--ab") {
      if (!value(v)) return std::nullopt;
      if (!ValidAbOverride(v, error)) return std::nullopt;
      // Repeated --ab options add up in the order given; for the other options with a value the
      // last one wins.
      o.abOverrides.push_back(v);
    }
    else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      uint64_t s;
      if (!ParseUInt(v, s)) {
        error = "--seed takes a whole number, not '" + v + "'";
        return std::nullopt;
      }
      // 0 is a valid seed; the optional tells it apart from no seed.
      o.seed = s;
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      if (!ParsePositive(v, o.maxLevels)) {
        error = "--levels takes a positive whole number, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      std::size_t dash = v.find('-');
      // Splits at the first dash: "1-3" gives chapter 1 and level 3, while "1-2-3" fails because
      // "2-3" is not a number.
      if (dash == std::string::npos || !ParsePositive(v.substr(0, dash), o.chapter) ||
          !ParsePositive(v.substr(dash + 1), o.level)) {
        error = "--level takes CHAPTER-LEVEL, like 1-3, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'; the options are " + kOptionNames;
      return std::nullopt;
    }
  }
  // ParsePositive never yields 0, so a chapter above 0 means --level was given. Checking after the
  // loop makes the order of the options irrelevant.
  if (o.decorate && (o.chapter > 0 || !o.demo.empty())) {
    error = std::string("--decorate opens the decorating mode and cannot be combined with ") +
            (o.chapter > 0 ? "--level" : "--demo");
    return std::nullopt;
  }
  return o;
}

bool DesktopOptions::ValidAbOverride(const std::string& item, std::string& error) {
  const std::size_t eq = item.find('=');
  const std::size_t dot = item.find('.');
  // npos is the largest size_t, so a missing dot never compares below eq. In "842=1.5" the dot
  // lies behind the '=' and belongs to the value, so the ID ends at the '='.
  const std::size_t idEnd = dot < eq ? dot : eq;
  int id = 0;
  bool ok = eq != std::string::npos && ParsePositive(item.substr(0, idEnd), id);
  // In "842.switch_norm=1" dot is 3 and eq is 15, so a name lies between them; "842.=1" has eq 4,
  // not above 4, and is refused.
  if (ok && dot < eq) ok = eq > dot + 1;  // a member name
  if (!ok) error = "--ab takes ID.MEMBER=VALUE or ID=JSON, like 842.switch_norm=1, not '" + item + "'";
  return ok;
}

std::string DesktopOptions::Usage(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --level C-L      play chapter C, level L\n"
         "  --decorate       open the room decorating mode (with --autoplay: colour a room)\n"
         "  --autoplay       let the built-in bot play\n"
         "  --headless       render offscreen, no window (no display needed)\n"
         "  --shots DIR      write screenshots into DIR\n"
         "  --levels N       with --autoplay: stop after N levels\n"
         "  --seed N         make every random draw repeatable\n"
         "  --data-dir DIR   where the player's state lives\n"
         "  --assets DIR     the packaged resources (default: the build's)\n"
         "  --settings PATH  deployment settings file\n"
         "  --demo widgets   show the widget sample\n"
         "  --demo cash      show the cash dialogs one by one (with --shots, a screenshot each)\n"
         "  --demo rewards   show the reward boxes, the calendar, the stores and the collection one by one\n"
         "  --ab ID.KEY=V    A/B data of test ID: member KEY set to V (a JSON value or text)\n"
         "  --ab ID=JSON     A/B data of test ID: the whole text\n"
         "  --console        open the in-game log console\n"
         "  --verbose        every log line on the terminal (the log file always has them)\n"
         "  --help           this text\n";
}

}  // namespace tt
