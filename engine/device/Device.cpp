/*
 * Answers what the game asks of the machine: its language, a stable id, opening a web address, and
 * vibration. One mutex-guarded state object holds the overrides and hooks; a lookup checks it
 * first and otherwise falls back to environment variables, id files or xdg-open. The lock covers
 * just the reading or replacing of those values, so file access, process start and hook calls run
 * outside it. A hook is copied out before it is called, which lets it call the setters here
 * without deadlock.
 */
#include "engine/device/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "engine/text/Strings.h"

extern char** environ;

namespace tt::device {
namespace {

// An empty optional or empty function means "not overridden". The fields are read and written with
// mu held.
struct DeviceState {
  std::mutex mu;
  std::optional<std::string> language;
  std::optional<std::string> deviceId;
  std::function<bool(const std::string&)> opener;
  std::function<void(int)> vibrate;
};

// Built on first use, and C++ makes that initialisation thread-safe, so callers need no set-up
// step.
DeviceState& St() {
  static DeviceState s;
  return s;
}

bool IsHex32(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Starts xdg-open with the address as its only argument; the child is reaped by a
// detached waiter so no zombie is left.
bool SpawnXdgOpen(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets /dev/null as standard input, so it cannot take input from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    log::Error(std::string("device: cannot start xdg-open: ") + std::strerror(rc));
    return false;
  }
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt waitpid, so EINTR means wait again. The exit status is dropped: the
    // caller learns that xdg-open started, not whether it succeeded.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// Makes a refused address fit for one log line: control characters become '?', and a 100-byte
// address is cut to its first 80 bytes plus "...".
std::string ForLog(std::string_view url) {
  std::string s(url.substr(0, 80));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return url.size() > 80 ? s + "..." : s;
}

}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
  std::string_view s = text::Trim(locale);
  std::string_view modifier;
  // The modifier has to come off before the codeset, since it follows it: "zh_CN.UTF-8@hant"
  // yields modifier "hant", then "zh_CN". Cutting at the dot first would lose it.
  if (size_t at = s.find('@'); at != std::string_view::npos) {
    modifier = s.substr(at + 1);
    s = s.substr(0, at);
  }
  if (size_t dot = s.find('.'); dot != std::string_view::npos) s = s.substr(0, dot);
  if (s.empty() || s == "C" || s == "POSIX") return "en";

  // language[_-]territory-or-script[_-]...
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    // The end of the text closes the last part too, so parts has at least one entry and parts[0]
    // below is valid. "_DE" gives an empty first part, which the letter check turns into "en".
    if (i == s.size() || s[i] == '_' || s[i] == '-') {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string lang = text::ToLower(parts[0]);
  bool letters = lang.size() >= 2 && lang.size() <= 3;
  for (char c : lang) letters = letters && c >= 'a' && c <= 'z';
  if (!letters) return "en";
  // Withdrawn codes some systems still use.
  if (lang == "iw") lang = "he";
  else if (lang == "in") lang = "id";
  else if (lang == "ji") lang = "yi";

  if (lang == "zh") {
    std::string script;
    auto consider = [&](std::string_view p) {
      std::string u = text::ToLower(p);
      // The first match sticks, so the order of the calls below sets the priority: script part,
      // then modifier, then territory. "zh_Hant_CN" therefore gives "zh-Hant" although CN alone
      // would give "zh-Hans".
      if (!script.empty()) return;
      if (u == "hans" || u == "cn" || u == "sg") script = "zh-Hans";
      else if (u == "hant" || u == "tw" || u == "hk" || u == "mo") script = "zh-Hant";
    };
    // A script given outright wins over one implied by the territory.
    for (size_t i = 1; i < parts.size(); ++i)
      if (text::EqualsIgnoreCase(parts[i], "hans") || text::EqualsIgnoreCase(parts[i], "hant")) consider(parts[i]);
    if (script.empty() && !modifier.empty()) consider(modifier);
    for (size_t i = 1; i < parts.size() && script.empty(); ++i) consider(parts[i]);
    return script.empty() ? "zh" : script;
  }
  return lang;
}

std::string SystemLanguage() {
  {
    std::lock_guard lock(St().mu);
    if (St().language) return *St().language;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset and the next is tried, but LC_ALL=C ends the search with
    // "en" whatever LANG holds.
    if (v && *v) return LanguageFromLocale(v);
  }
  return "en";
}

void SetLanguageOverride(std::optional<std::string> language) {
  std::lock_guard lock(St().mu);
  St().language = std::move(language);
}

std::string DeviceIdFrom(const std::string& dataDir, const std::string& machineIdPath) {
  {
    std::lock_guard lock(St().mu);
    if (St().deviceId) return *St().deviceId;
  }
  // Sources are tried in order: the machine id, the id kept in dataDir, then a newly made one. An
  // unreadable, empty or "uninitialized" machine id falls through to the kept one.
  if (!machineIdPath.empty()) {
    if (auto raw = file::ReadFile(machineIdPath)) {
      std::string_view id = text::Trim(*raw);
      // systemd writes "uninitialized" until the first boot completes.
      if (!id.empty() && id != "uninitialized") return crypto::Md5Hex("tiletrio-device:" + std::string(id));
    }
  }
  std::string path = (dataDir.empty() ? std::string(".") : dataDir) + "/device_id";
  if (auto kept = file::ReadFile(path)) {
    std::string_view id = text::Trim(*kept);
    // Trimming drops the newline written after the id below. An upper-case id is accepted and
    // returned in lower case, matching what ToHex and Md5Hex produce.
    if (IsHex32(id)) return text::ToLower(id);
    log::Warning("device: " + path + " does not hold a device id; making a new one");
  }
  crypto::Bytes random = crypto::RandomBytes(16);
  std::string id;
  // RandomBytes returns an empty result on failure, so the size tells whether it worked. 16 bytes
  // become 32 hex digits, the form IsHex32 expects on the next read; the MD5 text in the other
  // branch has the same length.
  if (random.size() == 16) {
    id = crypto::ToHex(random);
  } else {
    // No random source: still unique enough for one machine.
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    id = crypto::Md5Hex(std::to_string(now) + ":" + std::to_string(::getpid()));
  }
  if (!file::WriteFileAtomic(path, id + "\n"))
    log::Error("device: the new device id could not be kept; it will change on the next start");
  return id;
}

std::string DeviceId(const std::string& dataDir) {
  for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    if (file::Exists(p)) return DeviceIdFrom(dataDir, p);
  }
  return DeviceIdFrom(dataDir, "");
}

void SetDeviceIdOverride(std::optional<std::string> id) {
  std::lock_guard lock(St().mu);
  St().deviceId = std::move(id);
}

bool IsOpenableUrl(std::string_view url) {
  std::string_view rest;
  if (url.size() > 7 && text::EqualsIgnoreCase(url.substr(0, 7), "http://")) rest = url.substr(7);
  else if (url.size() > 8 && text::EqualsIgnoreCase(url.substr(0, 8), "https://")) rest = url.substr(8);
  else return false;
  if (rest.empty() || rest[0] == '/') return false;  // no host
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
  // and be refused as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    log::Warning("device: refused to open \"" + ForLog(url) + "\": only well-formed http and https addresses are opened");
    return false;
  }
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard lock(St().mu);
    opener = St().opener;
  }
  // The address has passed IsOpenableUrl by now, so a replacement opener sees the same addresses
  // xdg-open would.
  return opener ? opener(url) : SpawnXdgOpen(url);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
  std::lock_guard lock(St().mu);
  St().opener = std::move(opener);
}

void Vibrate(int ms) {
  std::function<void(int)> hook;
  {
    std::lock_guard lock(St().mu);
    hook = St().vibrate;
  }
  if (hook) hook(ms);
}

void SetVibrateHook(std::function<void(int)> hook) {
  std::lock_guard lock(St().mu);
  St().vibrate = std::move(hook);
}

}  // namespace tt::device
