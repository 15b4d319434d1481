// tiletrio-tables: enciphers the plain JSON tables of assets/Data into the build's assets
// folder with the table key of the deployment settings, so the game's ConfigMgr can read
// them. A string value written as "$settings:<path>" is replaced by that setting first,
// so deployment values (server addresses, keys) live only in the settings file.
//
//   tiletrio-tables --settings config/settings.json --out build/assets/Data [--ext .txt]
//                   assets/Data/AudioCfg.json ...
//
// Exit status 0 when every table was written; 1 on a bad table or setting (named on
// stderr; nothing is written for that table); 2 on a usage error.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "engine/json/File.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace {

constexpr std::string_view kSettingsRef = "$settings:";

int Usage() {
  std::fprintf(stderr,
               "usage: tiletrio-tables --settings FILE --out DIR [--ext EXT] TABLE.json...\n"
               "  enciphers each plain JSON table into DIR/<name><EXT> (EXT defaults to .txt)\n");
  return 2;
}

// Replaces "$settings:<path>" strings; false (with the path named) when one is not set.
bool Substitute(nlohmann::ordered_json& j, const std::string& table) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s.rfind(kSettingsRef, 0) != 0) return true;
    std::string path = s.substr(kSettingsRef.size());
    nlohmann::json v = tt::Settings::GetJson(path);
    if (v.is_null() || v.is_object() || v.is_array()) {
      std::fprintf(stderr, "tiletrio-tables: %s: setting \"%s\" is not set or not a plain value\n", table.c_str(),
                   path.c_str());
      return false;
    }
    j = nlohmann::ordered_json::parse(v.dump());
    return true;
  }
  if (j.is_array() || j.is_object()) {
    for (auto& e : j)
      if (!Substitute(e, table)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string settingsPath, outDir, ext = ".txt";
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    if (a == "--settings") {
      if (!value(settingsPath)) return Usage();
    } else if (a == "--out") {
      if (!value(outDir)) return Usage();
    } else if (a == "--ext") {
      if (!value(ext)) return Usage();
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "tiletrio-tables: unknown option %s\n", a.c_str());
      return Usage();
    } else {
      inputs.push_back(a);
    }
  }
  if (settingsPath.empty() || outDir.empty()) return Usage();
  if (!tt::Settings::Load(settingsPath)) return 1;
  const std::string key = tt::Settings::TableKey();
  if (!tt::TableCipher::IsUsableKey(key)) {
    std::fprintf(stderr, "tiletrio-tables: setting tables.cipherKey must be 8 ASCII characters\n");
    return 1;
  }

  int failures = 0;
  for (const auto& in : inputs) {
    auto text = tt::file::ReadFile(in);
    if (!text) {
      std::fprintf(stderr, "tiletrio-tables: cannot read %s\n", in.c_str());
      ++failures;
      continue;
    }
    // ordered_json keeps the members in the order the author wrote them.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
      std::fprintf(stderr, "tiletrio-tables: %s is not a JSON array of rows\n", in.c_str());
      ++failures;
      continue;
    }
    // Untouched tables are enciphered byte for byte; only tables that refer to settings
    // are rewritten (in their authored member order).
    std::string out = *text;
    if (text->find(kSettingsRef) != std::string::npos) {
      if (!Substitute(parsed, in)) {
        ++failures;
        continue;
      }
      out = parsed.dump(1, '\t');
    }
    std::string name = std::filesystem::path(in).stem().string();
    std::string dst = outDir + "/" + name + ext;
    if (!tt::file::WriteFileAtomic(dst, tt::TableCipher::Apply(out, key))) {
      ++failures;
      continue;
    }
  }
  return failures ? 1 : 0;
}
