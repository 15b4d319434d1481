#pragma once
// Deployment settings: one JSON file read at start (config/settings.json in the sources,
// settings.json beside the build). Values are addressed by dotted paths ("store.aesKey").
// Getters never log a value: several of them are keys, and a log line is not the place
// for a key. Missing or mistyped entries are logged by path and give the default.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tt {

class Settings {
 public:
  // Replaces the current settings with the file's. A missing or malformed file is logged
  // and leaves the current settings as they were; returns whether it was read.
  static bool Load(const std::string& path);
  static bool LoadText(std::string_view json, std::string_view origin = "text");
  // Loads the deployment file beside the build: settings.json beside the executable, else
  // in its parent folder (build/bin/tiletrio reads build/settings.json). Never one from
  // the working folder.
  static bool LoadDefault();
  static std::vector<std::string> DefaultCandidates();
  // Whether a file was read; getters try LoadDefault once when nothing was loaded yet.
  static bool Loaded();
  // The file the current settings came from ("" when none).
  static const std::string& Origin();
  // Forgets everything (tests).
  static void Clear();

  static bool Has(std::string_view path);
  static std::string GetString(std::string_view path, std::string_view def = {});
  static int64_t GetInt(std::string_view path, int64_t def = 0);
  static double GetDouble(std::string_view path, double def = 0);
  static bool GetBool(std::string_view path, bool def = false);
  // The JSON value at the path (null when absent), for sections read as a whole.
  static nlohmann::json GetJson(std::string_view path);
  // Overrides one value in memory (tests, command-line overrides).
  static void Set(std::string_view path, nlohmann::json value);

  // The persistent store's cipher: key text (32 characters, its UTF-8 bytes are the key)
  // and the IV as Base64 text of 16 bytes.
  static std::string StoreKey() { return GetString("store.aesKey"); }
  static std::string StoreIV() { return GetString("store.aesIV"); }
  // The 8-character key of the packaged tables' cipher.
  static std::string TableKey() { return GetString("tables.cipherKey"); }

 private:
  static const nlohmann::json* Find(std::string_view path);
};

}  // namespace tt
