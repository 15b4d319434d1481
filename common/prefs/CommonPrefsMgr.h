#pragma once
// The enciphered persistent store. Every entry of the device store is named by the MD5
// hex of its plain key and holds the Base64 text of the AES-256-CBC (zero padded)
// ciphertext of its value text; a plain cache keeps what was read or written this run.
// The cipher's key text and IV are deployment settings (store.aesKey, store.aesIV).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/Singleton.h"
#include "engine/crypto/Crypto.h"
#include "engine/store/KeyValueStore.h"

namespace tt {

class CommonPrefsMgr : public Singleton<CommonPrefsMgr> {
 public:
  CommonPrefsMgr();

  // The device's store that every instance works on (the application sets the SQLite
  // store of its data folder, tests a memory store). Without one, a memory store is made
  // on first use, with a warning. Setting it drops the cache of a live instance.
  static void SetDeviceStore(std::shared_ptr<store::KeyValueStore> store);
  static std::shared_ptr<store::KeyValueStore> DeviceStore();
  // Opens the SQLite store at `path` and queues what the player must be told about it
  // (progress reset with the old file's place, or progress that cannot be saved).
  static std::shared_ptr<store::KeyValueStore> OpenDeviceStore(const std::string& path);

  // Messages for the player about their saved progress: a message key and the text for
  // its {0}. The view manager shows them; each is taken once.
  struct PlayerNotice {
    std::string key;
    std::string arg;
  };
  static constexpr const char* kProgressResetKey = "progress_reset";
  static constexpr const char* kProgressNotSavedKey = "progress_not_saved";
  static void PostPlayerNotice(std::string key, std::string arg = {});
  static std::optional<PlayerNotice> TakePlayerNotice();

  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  void SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int defaultValue = 0);
  void SetLong(std::string_view key, int64_t value);
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float defaultValue = 0);
  void SetBool(std::string_view key, bool value);
  bool GetBool(std::string_view key, bool defaultValue = false);

  // Runs `body`; the writes it makes reach the store together or not at all (values that
  // belong together, such as a level's chapter and number). Reads inside see the store.
  // False when they could not be written (the player is told, as for any failed write).
  bool Batch(const std::function<void()>& body);
  // The value as the store holds it now, past the cache (another copy may have written
  // it); the cache takes the value read.
  std::string GetStoredString(std::string_view key, std::string_view defaultValue = {});
  int GetStoredInt(std::string_view key, int defaultValue = 0);

  // Whether the store holds an entry for the key (the cache is not consulted).
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  // Every entry of the store and the whole cache.
  void CleanRecord();
  void SaveRecord();

  std::string DeviceUniqueIdentifier() { return GetString("device_unique_identifier", ""); }
  void SetDeviceUniqueIdentifier(std::string_view v) { SetString("device_unique_identifier", v); }
  int VersionCodeForFirstInstall() { return GetInt("version_code_for_first_install", -1); }
  void SetVersionCodeForFirstInstall(int v) { SetInt("version_code_for_first_install", v); }
  int64_t FirstRunLocalTimestamp() { return GetLong("first_run_local_timestamp", -1); }
  void SetFirstRunLocalTimestamp(int64_t v) { SetLong("first_run_local_timestamp", v); }
  std::string LotteryServiceUserId() { return GetString("lottery_service_user_id", ""); }
  void SetLotteryServiceUserId(std::string_view v) { SetString("lottery_service_user_id", v); }
  std::string WebConfigsCache() { return GetString("web_configs_cache", ""); }
  void SetWebConfigsCache(std::string_view v) { SetString("web_configs_cache", v); }

  // The entry name of a key: MD5 of its UTF-8 bytes, 32 lower-case hex digits.
  static std::string GetHash(std::string_view key);
  // The stored form of a value text, and back; nullopt when the text is not a value this
  // store wrote (bad Base64, a length no ciphertext has, bytes that are not UTF-8).
  std::string Encrypt(std::string_view plain) const;
  std::optional<std::string> Decrypt(std::string_view stored) const;
  // Whether the key and IV settings were usable; without them nothing is stored.
  bool CipherReady() const { return cipherOk_; }

  // Text forms of typed values, as the store keeps them.
  static std::string FloatText(float v);

 private:
  void DropCache() { _prefDict.clear(); }
  // A write that failed is tried once more; then the player hears of it, once per store.
  void WriteEntry(const std::string& name, const std::string& value);
  void WriteFailed();

  int batchDepth_ = 0;
  bool batchFailed_ = false;
  bool batchLive_ = false;  // inside the store's transaction: writes go through at once
  std::vector<std::pair<std::string, std::string>> batchWrites_;

  std::string m_KEY;
  std::string m_IV;
  crypto::Bytes m_Bytes;
  crypto::Bytes m_RgbIV;
  bool cipherOk_ = false;
  bool warnedNoCipher_ = false;
  std::map<std::string, std::string, std::less<>> _prefDict;
  std::shared_ptr<store::KeyValueStore> store_;
};

}  // namespace tt
