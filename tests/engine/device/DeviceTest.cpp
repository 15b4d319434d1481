/*
 * Checks how locale names become language codes, how a device id is found and kept, which
 * addresses OpenUrl() passes on, and how the vibration hook is called. Overrides and hooks are
 * shared by the whole process, so the tests that set one put back nullopt or nullptr afterwards.
 * EnvGuard and TempDir do the same for environment variables and files when they go out of scope.
 * Most tests put a recording function in place of the real opener, while the OpenUrlSpawn tests
 * start a real program found through PATH.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"

namespace tt::device {
namespace {

namespace fs = std::filesystem;

TEST(Language, LocaleMapping) {
  // Codeset and region are dropped except for Chinese, where CN and SG mean zh-Hans and TW, HK and
  // MO mean zh-Hant. A script named in the locale beats the region, so zh_CN@hant is zh-Hant, and
  // a bare zh stays as it is. The old code iw becomes he; C, POSIX, empty and non-letter names
  // fall back to en.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de"},  {"fr_FR", "fr"},        {"fr_CA.UTF-8", "fr"},   {"ja_JP.eucJP", "ja"},
      {"pt_BR.UTF-8", "pt"},  {"pt_PT", "pt"},        {"ru_RU.KOI8-R", "ru"},  {"th_TH.UTF-8", "th"},
      {"es_ES@euro", "es"},   {"en_US.UTF-8", "en"},  {"ko_KR", "ko"},         {"zh_CN.UTF-8", "zh-Hans"},
      {"zh_SG", "zh-Hans"},   {"zh_TW.UTF-8", "zh-Hant"}, {"zh_HK.Big5-HKSCS", "zh-Hant"}, {"zh_MO", "zh-Hant"},
      {"zh", "zh"},           {"zh.UTF-8", "zh"},     {"zh-Hant-CN", "zh-Hant"}, {"zh_CN@hant", "zh-Hant"},
      {"zh@hant", "zh-Hant"}, {"DE_de", "de"},        {"C", "en"},             {"C.UTF-8", "en"},
      {"POSIX", "en"},        {"", "en"},             {"iw_IL", "he"},         {"fil_PH", "fil"},
      {"1234", "en"},         {"de-AT", "de"},
  };
  for (auto [locale, lang] : cases) EXPECT_EQ(LanguageFromLocale(locale), lang) << '"' << locale << '"';
}

// Clears the named variables for its lifetime and restores them at the end, so a test starts from
// the same environment on any machine.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = getenv(n);
      // The value is copied because the pointer from getenv() may not outlive the unsetenv()
      // below. nullopt marks a variable that was not set, which is different from one set to an
      // empty string.
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  ~EnvGuard() {
    for (auto& [n, v] : saved_) {
      if (v) setenv(n.c_str(), v->c_str(), 1);
      else unsetenv(n.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Language, EnvironmentPrecedenceAndOverride) {
  EnvGuard env({"LC_ALL", "LC_MESSAGES", "LANG"});
  EXPECT_EQ(SystemLanguage(), "en");
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), "ja");
  // LC_MESSAGES beats LANG, and LC_ALL beats both. Each call reads the environment anew, so
  // changes show at once.
  setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), "ru");
  setenv("LC_ALL", "", 1);  // set but empty: skipped
  EXPECT_EQ(SystemLanguage(), "ru");
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(SystemLanguage(), "zh-Hant");
  SetLanguageOverride("th");
  EXPECT_EQ(SystemLanguage(), "th");
  SetLanguageOverride(std::nullopt);
  EXPECT_EQ(SystemLanguage(), "zh-Hant");
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tt-device-XXXXXX").string();
    // mkdtemp() replaces the X characters inside tmpl itself, so tmpl holds the real path
    // afterwards. On failure the path is left empty.
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    // With an error_code, remove_all() reports trouble through ec instead of throwing a filesystem
    // error out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(DeviceIdentity, MachineIdIsHashedNotExposed) {
  TempDir dir;
  std::string machine = dir.path() + "/machine-id";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read.
  std::ofstream(machine) << "0123456789abcdef0123456789abcdef\n";
  std::string id = DeviceIdFrom(dir.path(), machine);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  // The line break at the end of the file is not part of the hashed text.
  EXPECT_EQ(id, crypto::Md5Hex("tiletrio-device:0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(DeviceIdFrom(dir.path(), machine), id);  // stable
  EXPECT_FALSE(fs::exists(dir.path() + "/device_id")) << "nothing written when the machine has an id";
}

TEST(DeviceIdentity, WithoutMachineIdARandomIdIsMadeOnceAndKept) {
  TempDir dir;
  std::string data = dir.path() + "/data";
  // The data folder does not exist yet, so making the id has to create it too.
  std::string first = DeviceIdFrom(data, dir.path() + "/no-such-machine-id");
  ASSERT_EQ(first.size(), 32u);
  EXPECT_TRUE(fs::exists(data + "/device_id"));
  EXPECT_EQ(DeviceIdFrom(data, ""), first);
  // "uninitialized" (systemd before first boot) is no id either.
  std::ofstream(dir.path() + "/mid") << "uninitialized\n";
  EXPECT_EQ(DeviceIdFrom(data, dir.path() + "/mid"), first);
  // Another data folder is another installation.
  TempDir other;
  EXPECT_NE(DeviceIdFrom(other.path(), ""), first);
}

TEST(DeviceIdentity, ATamperedIdFileIsReplaced) {
  TempDir dir;
  std::ofstream(dir.path() + "/device_id") << "not an id";
  log::ScopedCapture cap;
  std::string id = DeviceIdFrom(dir.path(), "");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(cap->Contains("device_id"));
  // Getting the same id again shows that the new one was written over the bad file.
  EXPECT_EQ(DeviceIdFrom(dir.path(), ""), id);
}

TEST(DeviceIdentity, OverrideWins) {
  SetDeviceIdOverride("fixed-test-device");
  EXPECT_EQ(DeviceId("/nonexistent"), "fixed-test-device");
  SetDeviceIdOverride(std::nullopt);
  TempDir dir;
  // With the override gone a real id is returned, which has 32 characters whether it was hashed or
  // made at random.
  EXPECT_EQ(DeviceId(dir.path()).size(), 32u);
}

class UrlRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds a pointer to this fixture, so TearDown() has to remove it before the
    // fixture is destroyed.
    SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  void TearDown() override { SetUrlOpener(nullptr); }
  std::vector<std::string> opened;
};

TEST_F(UrlRecorder, OnlyWebAddressesAreOpened) {
  log::ScopedCapture cap;
  EXPECT_TRUE(OpenUrl("https://play.example.com/store/apps/details?id=x&y=1"));
  EXPECT_TRUE(OpenUrl("HTTP://example.com"));
  // An address needs the scheme http or https, in any case, and a host after it. Spaces and line
  // breaks are refused, and so is anything in front of the scheme.
  const char* refused[] = {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.c", "ftp://x", "http://",
                           "https:///path", "http://exa mple.com", "http://x\n--help", "-http://x", "", "httpx://y",
                           "market://details?id=x"};
  for (const char* u : refused) EXPECT_FALSE(OpenUrl(u)) << u;
  // Accepted addresses arrive unchanged, capitals included, and none of the refused ones reached
  // the opener.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example.com/store/apps/details?id=x&y=1", "HTTP://example.com"}));
  EXPECT_EQ(cap->Count("refused to open"), static_cast<int>(std::size(refused)));
}

TEST_F(UrlRecorder, OpenerFailureIsReported) {
  SetUrlOpener([](const std::string&) { return false; });
  EXPECT_FALSE(OpenUrl("https://example.com"));
}

// The real opener with a stand-in xdg-open first on PATH: the address arrives as one
// argument, exactly as given, with no shell to interpret it.
TEST(OpenUrlSpawn, AddressIsASingleArgumentWithoutShell) {
  TempDir dir;
  std::string out = dir.path() + "/args";
  std::string script = dir.path() + "/xdg-open";
  // The script writes the number of arguments and then each argument, all followed by '|'. Writing
  // to a .tmp file and renaming it means that the wait below cannot find a half-written result.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << ".tmp && mv " << out << ".tmp " << out << "\n";
  fs::permissions(script, fs::perms::owner_all);
  EnvGuard env({"PATH"});
  setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
  SetUrlOpener(nullptr);
  // If a shell read this text, the part after ';' would create the file "pwned", which the last
  // check looks for.
  std::string url = "https://example.com/?a=1;touch${IFS}" + dir.path() + "/pwned&b=$(id)`id`'\"";
  ASSERT_TRUE(OpenUrl(url));
  // The script runs in its own process and may finish after OpenUrl() returns, so this waits up to
  // 500 * 10 ms = 5 s.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10000);
  std::ifstream f(out);
  std::string got((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(got, "1|" + url + "|");
  EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
}

TEST(OpenUrlSpawn, MissingOpenerIsLogged) {
  TempDir dir;
  EnvGuard env({"PATH"});
  // The folder is empty, so no xdg-open can be found, even on a machine that has one.
  setenv("PATH", dir.path().c_str(), 1);
  SetUrlOpener(nullptr);
  log::ScopedCapture cap;
  EXPECT_FALSE(OpenUrl("https://example.com"));
  EXPECT_TRUE(cap->Contains("xdg-open"));
}

TEST(Vibrate, HookRecordsAndDefaultDoesNothing) {
  Vibrate(50);  // no hook: nothing happens, nothing breaks
  std::vector<int> calls;
  SetVibrateHook([&](int ms) { calls.push_back(ms); });
  Vibrate(40);
  Vibrate(0);
  // The hook refers to the local vector, so it must be removed before the test ends. The call with
  // 99 shows that it is gone.
  SetVibrateHook(nullptr);
  Vibrate(99);
  EXPECT_EQ(calls, (std::vector<int>{40, 0}));
}

}  // namespace
}  // namespace tt::device
