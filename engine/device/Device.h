#pragma once
// What the game asks of the device: its language, a stable identifier, opening a web
// address, vibration. Each can be overridden so tests never touch the real machine.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tt::device {

// The system language as an ISO 639-1 code ("de", "ja", "pt", "ru", "th", ...), with
// Chinese told apart by script: "zh-Hans" (CN, SG, or a Hans modifier), "zh-Hant"
// (TW, HK, MO, or Hant), plain "zh" when the locale does not say. Read from LC_ALL, then
// LC_MESSAGES, then LANG (the first set and non-empty one); "C", "POSIX" or nothing
// gives "en".
std::string SystemLanguage();
// The mapping itself, for a locale text such as "de_DE.UTF-8" or "zh_TW".
std::string LanguageFromLocale(std::string_view locale);
// Tests: fix the answer of SystemLanguage (nullopt restores the environment).
void SetLanguageOverride(std::optional<std::string> language);

// A stable 32-hex-digit identifier of this machine: MD5 of the machine id
// (/etc/machine-id, else /var/lib/dbus/machine-id) with our own prefix, so the raw id is
// never exposed; without one, a random id made once and kept in dataDir/device_id.
std::string DeviceId(const std::string& dataDir);
// The same with the machine-id file named (empty: none), for tests of both paths.
std::string DeviceIdFrom(const std::string& dataDir, const std::string& machineIdPath);
// Tests: fix the answer of DeviceId (nullopt restores the real one).
void SetDeviceIdOverride(std::optional<std::string> id);

// Opens an http or https address in the system browser (xdg-open, started directly,
// no shell). Other schemes, and addresses with spaces or control characters, are
// refused with a log line. Returns whether the opener was started.
bool OpenUrl(const std::string& url);
// Whether `url` is one OpenUrl would pass on.
bool IsOpenableUrl(std::string_view url);
// Tests: replace what receives accepted addresses (empty function restores xdg-open).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

// No motor on the desktop: nothing happens unless a hook is set (tests record calls).
void Vibrate(int ms);
void SetVibrateHook(std::function<void(int)> hook);

}  // namespace tt::device
