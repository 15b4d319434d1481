/*
 * Keeps one process-wide JSON tree and answers dotted-path lookups from it. Every load ends in
 * LoadText, which swaps the tree only once the new text has parsed as an object. The first lookup
 * or Set with nothing loaded tries the default file once, and a failed try is not repeated until
 * Clear. The typed getters share Find and fall back to the caller's default when an entry is
 * absent or of the wrong type.
 */
#include "common/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/text/Strings.h"

namespace tt {
namespace {

struct State {
  nlohmann::json root = nlohmann::json::object();
  std::string origin;
  // True only after a text was accepted; triedDefault alone means the lazy attempt is used up,
  // whatever came of it.
  bool loaded = false;
  bool triedDefault = false;
};

State& S() {
  static State s;
  return s;
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded || s.triedDefault) return;
  // Set before the call because LoadDefault leaves the flag alone when it finds a file that fails
  // to parse; otherwise each later lookup would read and log that file again.
  s.triedDefault = true;
  Settings::LoadDefault();
}

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where this link cannot be read the result is empty, and DefaultCandidates then offers no
  // paths.
  if (ec) return {};
  return exe.parent_path().string();
}

}  // namespace

bool Settings::LoadText(std::string_view json, std::string_view origin) {
  // With exceptions turned off, malformed text comes back as a discarded value, checked next.
  nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    log::Error(std::string("Settings: ") + std::string(origin) + " is not a JSON object; settings unchanged");
    return false;
  }
  State& s = S();
  s.root = std::move(parsed);
  s.origin = std::string(origin);
  s.loaded = true;
  s.triedDefault = true;
  log::Info("Settings: read " + s.origin);
  return true;
}

bool Settings::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Error("Settings: cannot read the settings file " + path);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), path);
}

std::vector<std::string> Settings::DefaultCandidates() {
  // Never the working folder: a file planted there could redirect the servers and keys.
  std::vector<std::string> candidates;
  std::string exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    candidates.push_back(exeDir + "/settings.json");
    // For a program in /opt/app/bin the candidates are /opt/app/bin/settings.json, then
    // /opt/app/settings.json.
    candidates.push_back(std::filesystem::path(exeDir).parent_path().string() + "/settings.json");
  }
  return candidates;
}

bool Settings::LoadDefault() {
  const auto candidates = DefaultCandidates();
  for (const auto& c : candidates) {
    std::error_code ec;
    // The first regular file decides the outcome: if it fails to load, the next candidate is not
    // tried.
    if (std::filesystem::is_regular_file(c, ec)) return Load(c);
  }
  S().triedDefault = true;
  std::string where;
  for (const auto& c : candidates) where += (where.empty() ? "" : " or ") + c;
  log::Error("Settings: no settings file at " + (where.empty() ? std::string("the program's folder") : where) +
             " (pass --settings PATH)");
  return false;
}

bool Settings::Loaded() { return S().loaded; }
const std::string& Settings::Origin() { return S().origin; }

void Settings::Clear() {
  State& s = S();
  s.root = nlohmann::json::object();
  s.origin.clear();
  s.loaded = false;
  s.triedDefault = false;
}

// The pointer leads into the live tree, so use it before any load, Clear or Set. A path that runs
// through a non-object, arrays included, gives null.
const nlohmann::json* Settings::Find(std::string_view path) {
  EnsureLoaded();
  const nlohmann::json* node = &S().root;
  for (const auto& part : text::Split(path, '.')) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

bool Settings::Has(std::string_view path) {
  const auto* v = Find(path);
  // An explicit JSON null counts as not set here, though Find does return it.
  return v && !v->is_null();
}

std::string Settings::GetString(std::string_view path, std::string_view def) {
  const auto* v = Find(path);
  if (!v) {
    log::Warning("Settings: " + std::string(path) + " is not set");
    return std::string(def);
  }
  if (!v->is_string()) {
    log::Error("Settings: " + std::string(path) + " is not a text");
    return std::string(def);
  }
  return v->get<std::string>();
}

int64_t Settings::GetInt(std::string_view path, int64_t def) {
  const auto* v = Find(path);
  if (!v) return def;
  // A value written as 5.0 is stored as floating point and rejected here, while GetDouble accepts
  // both 5 and 5.0.
  if (!v->is_number_integer()) {
    log::Error("Settings: " + std::string(path) + " is not an integer");
    return def;
  }
  return v->get<int64_t>();
}

double Settings::GetDouble(std::string_view path, double def) {
  const auto* v = Find(path);
  if (!v) return def;
  if (!v->is_number()) {
    log::Error("Settings: " + std::string(path) + " is not a number");
    return def;
  }
  return v->get<double>();
}

bool Settings::GetBool(std::string_view path, bool def) {
  const auto* v = Find(path);
  if (!v) return def;
  if (!v->is_boolean()) {
    log::Error("Settings: " + std::string(path) + " is not true or false");
    return def;
  }
  return v->get<bool>();
}

nlohmann::json Settings::GetJson(std::string_view path) {
  const auto* v = Find(path);
  return v ? *v : nlohmann::json();
}

void Settings::Set(std::string_view path, nlohmann::json value) {
  // Loading first matters: a lazy load after the override would replace the whole tree and lose
  // it.
  EnsureLoaded();
  nlohmann::json* node = &S().root;
  auto parts = text::Split(path, '.');
  for (size_t i = 0; i < parts.size(); ++i) {
    // A plain value in the way is replaced: setting "a.b" where a is 5 leaves a as an object
    // holding only b.
    if (!node->is_object()) *node = nlohmann::json::object();
    if (i + 1 == parts.size()) {
      (*node)[parts[i]] = std::move(value);
      return;
    }
    node = &(*node)[parts[i]];
  }
}

}  // namespace tt
