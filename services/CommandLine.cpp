/*
 * Turns the program's arguments into one CommandLine value and holds the usage and help texts. The
 * parser walks the arguments once, left to right, checks each value as it meets it and stops at
 * the first bad one with a message in error. What was read before that stays in the result, so
 * callers look at error before they use the other fields. Paths and NAME=FILE pairs are only
 * collected here; no file is opened.
 */
#include "services/CommandLine.h"

#include "engine/text/Strings.h"

namespace tt::services {

const char* CommandLineUsage() {
  return "usage: tiletrio-services [--port N] [--host ADDR] [--db PATH] [--settings PATH] [--assets DIR] "
         "[--put-config NAME=FILE]... [--cash-fault MODE[:MS]]";
}

const char* CommandLineHelp() {
  return "  --port N        port to serve (default: services.port of the settings; 0 picks a free one)\n"
         "  --host ADDR     address to listen on (default: services.host, loopback)\n"
         "  --db PATH       SQLite file of the services' data (default: tiletrio-services.db)\n"
         "  --settings PATH deployment settings (default: the usual settings.json)\n"
         "  --assets DIR    packaged assets whose tables seed a new database\n"
         "  --put-config NAME=FILE  store FILE (a JSON array) as configuration NAME\n"
         "  --cash-fault MODE[:MS]  the cash service misbehaves: none, slow (waits MS ms, default 2000),\n"
         "                  drop, 500, garbage or wrong-des\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv, std::string defaultAssetsDir) {
  CommandLine c;
  c.assetsDir = std::move(defaultAssetsDir);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (a == "-h" || a == "--help") {
      // Help does not end the loop: a bad argument after it still sets error, so both can be set
      // at once.
      c.help = true;
      continue;
    }
    const bool known = a == "--port" || a == "--host" || a == "--db" || a == "--settings" || a == "--assets" ||
                       a == "--put-config" || a == "--cash-fault";
    if (!known) {
      c.error = "unknown argument '" + a + "'";
      return c;
    }
    // The next argument is taken as the value whatever it looks like: "--db --port" makes "--port"
    // the database path.
    if (i + 1 >= argc || !argv[i + 1]) {
      c.error = a + " needs a value";
      return c;
    }
    const std::string v = argv[++i];
    if (a == "--port") {
      auto n = text::ParseInt64(v);
      if (!n || *n < 0 || *n > 65535) {
        c.error = "--port wants a number from 0 to 65535, not '" + v + "'";
        return c;
      }
      c.port = static_cast<int>(*n);
    } else if (a == "--host" || a == "--db" || a == "--settings" || a == "--assets") {
      if (v.empty()) {
        c.error = a + " wants a value, not an empty text";
        return c;
      }
      (a == "--host" ? c.host : a == "--db" ? c.dbPath : a == "--settings" ? c.settingsPath : c.assetsDir) = v;
    } else if (a == "--cash-fault") {
      const size_t colon = v.find(':');
      // "slow:500" splits at 4 into "slow" and 500. Without a colon find gives npos, and substr(0,
      // npos) is the whole text.
      auto mode = ParseCashFault(v.substr(0, colon));
      std::optional<int64_t> ms;
      if (colon != std::string::npos) ms = text::ParseInt64(v.substr(colon + 1));
      if (!mode || (colon != std::string::npos && (!ms || *ms < 0 || *ms > 600000))) {
        c.error = "--cash-fault wants none, slow[:MS], drop, 500, garbage or wrong-des, not '" + v + "'";
        return c;
      }
      c.cashFault = *mode;
      if (ms) c.cashSlowMs = static_cast<int>(*ms);
    } else {
      const size_t eq = v.find('=');
      // The first '=' splits, so a file name may contain more of them: "a=b=c" stores "b=c" under
      // "a". Repeated options add up here, while for the others the last one wins.
      if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
        c.error = "--put-config wants NAME=FILE, not '" + v + "'";
        return c;
      }
      c.putConfigs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
  }
  return c;
}

}  // namespace tt::services
