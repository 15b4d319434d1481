/*
 * Saves and reads values as enciphered text, with a plain cache in front of the device store.
 * Typed setters turn their value into text and end in SetString, which fills the cache, enciphers
 * and hands over to WriteEntry. Typed getters end in GetString, which goes to the store only when
 * the cache has no value. The store slot, the queue of player notices and the told flag are
 * function statics, so they work before an instance exists and outlive it.
 */
#include "common/prefs/CommonPrefsMgr.h"

#include "common/Settings.h"
#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "engine/text/Utf8.h"

#include <deque>

namespace tt {
namespace {

std::shared_ptr<store::KeyValueStore>& StoreSlot() {
  static std::shared_ptr<store::KeyValueStore> slot;
  return slot;
}

std::deque<CommonPrefsMgr::PlayerNotice>& Notices() {
  static std::deque<CommonPrefsMgr::PlayerNotice> q;
  return q;
}

// The player hears of failed writes once per store, not on every write.
bool& ToldNotSaved() {
  static bool told = false;
  return told;
}

}  // namespace

void CommonPrefsMgr::PostPlayerNotice(std::string key, std::string arg) {
  Notices().push_back(PlayerNotice{std::move(key), std::move(arg)});
}

std::optional<CommonPrefsMgr::PlayerNotice> CommonPrefsMgr::TakePlayerNotice() {
  auto& q = Notices();
  if (q.empty()) return std::nullopt;
  PlayerNotice n = std::move(q.front());
  q.pop_front();
  return n;
}

std::shared_ptr<store::KeyValueStore> CommonPrefsMgr::OpenDeviceStore(const std::string& path) {
  store::OpenReport report;
  std::shared_ptr<store::KeyValueStore> st = store::SqliteStore::Open(path, &report);
  using Outcome = store::OpenReport::Outcome;
  if (report.outcome == Outcome::Reset) {
    PostPlayerNotice(kProgressResetKey, report.movedTo);
  } else if (report.outcome == Outcome::InUse || report.outcome == Outcome::Unusable) {
    PostPlayerNotice(kProgressNotSavedKey);
    ToldNotSaved() = true;
  }
  return st;
}

void CommonPrefsMgr::SetDeviceStore(std::shared_ptr<store::KeyValueStore> s) {
  // Compared before the move below empties s. A different store gets its own chance to report a
  // failed write.
  if (s != StoreSlot()) ToldNotSaved() = false;
  StoreSlot() = std::move(s);
  // Exists() avoids creating a manager just to swap its store. A live one takes the new store, or
  // a memory store when null was passed, and forgets values cached from the old one.
  if (Exists()) {
    auto& self = Instance();
    self.store_ = DeviceStore();
    self.DropCache();
  }
}

std::shared_ptr<store::KeyValueStore> CommonPrefsMgr::DeviceStore() {
  auto& slot = StoreSlot();
  if (!slot) {
    log::Warning("CommonPrefsMgr: no device store was set; using one in memory (nothing outlives this run)");
    slot = std::make_shared<store::MemoryStore>();
  }
  return slot;
}

CommonPrefsMgr::CommonPrefsMgr() : store_(DeviceStore()) {
  m_KEY = Settings::StoreKey();
  m_IV = Settings::StoreIV();
  m_Bytes = crypto::ToBytes(m_KEY);
  auto iv = crypto::Base64Decode(m_IV);
  // The key text is used byte for byte, while the IV is decoded from Base64. cipherOk_ turns true
  // only when both have the right length.
  if (m_Bytes.size() != crypto::kAesKeySize) {
    log::Error("CommonPrefsMgr: setting store.aesKey must be 32 bytes of text; the store is not usable");
  } else if (!iv || iv->size() != crypto::kAesBlockSize) {
    log::Error("CommonPrefsMgr: setting store.aesIV must be Base64 of 16 bytes; the store is not usable");
  } else {
    m_RgbIV = std::move(*iv);
    cipherOk_ = true;
  }
}

std::string CommonPrefsMgr::GetHash(std::string_view key) { return crypto::Md5Hex(key); }

std::string CommonPrefsMgr::Encrypt(std::string_view plain) const {
  auto c = crypto::AesCbcEncrypt(crypto::View(plain), m_Bytes, m_RgbIV, crypto::Padding::Zero);
  return c ? crypto::Base64Encode(*c) : std::string();
}

std::optional<std::string> CommonPrefsMgr::Decrypt(std::string_view stored) const {
  auto bytes = crypto::Base64Decode(stored);
  // Ciphertext comes in whole 16-byte blocks, so 20 decoded bytes, for example, are refused before
  // decrypting.
  if (!bytes || bytes->size() % crypto::kAesBlockSize != 0) return std::nullopt;
  auto plain = crypto::AesCbcDecrypt(*bytes, m_Bytes, m_RgbIV, crypto::Padding::Zero);
  if (!plain) return std::nullopt;
  std::string text = crypto::ToString(*plain);
  // Zero padding: every trailing NUL goes (the decrypter may already have done so).
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // We only ever store UTF-8; anything else is a value we did not write.
  if (!text::IsValidUtf8(text)) return std::nullopt;
  return text;
}

void CommonPrefsMgr::SetString(std::string_view key, std::string_view value) {
  // The cache takes the value before a write is tried, so this run reads it back even if the store
  // refuses it.
  auto it = _prefDict.find(key);
  if (it != _prefDict.end()) it->second = std::string(value);
  else _prefDict.emplace(std::string(key), std::string(value));
  if (!cipherOk_) {
    if (!warnedNoCipher_) log::Error("CommonPrefsMgr: no usable cipher settings; values are kept for this run only");
    warnedNoCipher_ = true;
    return;
  }
  WriteEntry(GetHash(key), Encrypt(value));
}

void CommonPrefsMgr::WriteEntry(const std::string& name, const std::string& value) {
  // In a batch each write is collected, even after one has failed, so the retry has the full list.
  // The store itself is touched only while its transaction is open and no write has failed yet.
  if (batchDepth_ > 0) {
    batchWrites_.emplace_back(name, value);
    if (batchLive_ && !batchFailed_ && !store_->Set(name, value)) batchFailed_ = true;
    return;
  }
  if (store_->Set(name, value)) return;
  log::Warning("CommonPrefsMgr: a write failed; trying once more");
  if (!store_->Set(name, value)) WriteFailed();
}

void CommonPrefsMgr::WriteFailed() {
  log::Error("CommonPrefsMgr: progress cannot be saved; this run's changes may be lost");
  // Each failure is logged, but the notice is queued only while the flag is down; SetDeviceStore
  // lowers it for a different store.
  if (ToldNotSaved()) return;
  ToldNotSaved() = true;
  PostPlayerNotice(kProgressNotSavedKey);
}

bool CommonPrefsMgr::Batch(const std::function<void()>& body) {
  // A nested batch joins the outer one and reports whether the writes have gone well so far. With
  // no usable cipher the body only fills the cache, and the answer is false.
  if (batchDepth_ > 0 || !cipherOk_) {
    body();
    return batchDepth_ > 0 ? !batchFailed_ : cipherOk_;
  }
  batchDepth_ = 1;
  batchFailed_ = false;
  batchWrites_.clear();
  bool ran = false;
  bool ok = store_->Transaction([&] {
    ran = batchLive_ = true;
    body();
    return !batchFailed_;
  });
  batchLive_ = false;
  // The transaction could not even start: the body's values are collected all the same.
  if (!ran) body();
  batchDepth_ = 0;
  std::vector<std::pair<std::string, std::string>> writes;
  writes.swap(batchWrites_);
  if (ok) return true;
  // Once more, with the same values: the body is not run twice.
  log::Warning("CommonPrefsMgr: a group of writes failed; trying once more");
  ok = store_->Transaction([&] {
    // Replayed in the order of writing, so a name written twice ends with its last value. Calling
    // Set directly keeps these writes from being collected again.
    for (auto& [name, value] : writes)
      if (!store_->Set(name, value)) return false;
    return true;
  });
  if (!ok) WriteFailed();
  return ok;
}

std::string CommonPrefsMgr::GetStoredString(std::string_view key, std::string_view defaultValue) {
  // Without the cached copy GetString has to ask the store; if there is no entry, the default
  // takes the place of the old cached value.
  if (auto it = _prefDict.find(key); it != _prefDict.end()) _prefDict.erase(it);
  return GetString(key, defaultValue);
}

int CommonPrefsMgr::GetStoredInt(std::string_view key, int defaultValue) {
  return text::ParseInt(GetStoredString(key, std::to_string(defaultValue))).value_or(0);
}

std::string CommonPrefsMgr::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return it->second;
  std::string v(defaultValue);
  if (cipherOk_) {
    if (auto stored = store_->Get(GetHash(key))) {
      if (auto plain = Decrypt(*stored)) {
        v = std::move(*plain);
      } else {
        // Tampered or foreign: read as never written; the entry stays for a later write.
        log::Warning("CommonPrefsMgr: stored value of key \"" + std::string(key) +
                     "\" cannot be deciphered; using the default");
      }
    }
  }
  // A default is cached too: after GetInt("x", 5) finds no entry, GetInt("x", 7) also returns 5,
  // until the key is set or deleted or the cache is dropped.
  _prefDict.emplace(std::string(key), v);
  return v;
}

void CommonPrefsMgr::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }
int CommonPrefsMgr::GetInt(std::string_view key, int defaultValue) {
  // The default travels as text, 5 as "5", and is parsed back. It covers only a missing or
  // undecipherable entry; text that is not a number gives 0 instead.
  return text::ParseInt(GetString(key, std::to_string(defaultValue))).value_or(0);
}

void CommonPrefsMgr::SetLong(std::string_view key, int64_t value) { SetString(key, std::to_string(value)); }
int64_t CommonPrefsMgr::GetLong(std::string_view key, int64_t defaultValue) {
  return text::ParseInt64(GetString(key, std::to_string(defaultValue))).value_or(0);
}

std::string CommonPrefsMgr::FloatText(float v) { return text::ToText(v); }

void CommonPrefsMgr::SetFloat(std::string_view key, float value) { SetString(key, FloatText(value)); }
float CommonPrefsMgr::GetFloat(std::string_view key, float defaultValue) {
  return text::ParseFloat(GetString(key, FloatText(defaultValue))).value_or(0.f);
}

void CommonPrefsMgr::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }
bool CommonPrefsMgr::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) != 0; }

bool CommonPrefsMgr::HasKey(std::string_view key) { return store_->Has(GetHash(key)); }

void CommonPrefsMgr::DeleteKey(std::string_view key) {
  // The second Delete runs only if the first returned false. The cached value goes in either case.
  if (!store_->Delete(GetHash(key)) && !store_->Delete(GetHash(key))) WriteFailed();
  if (auto it = _prefDict.find(key); it != _prefDict.end()) _prefDict.erase(it);
}

void CommonPrefsMgr::CleanRecord() {
  // The cache is cleared even when both tries fail, so later reads show what the store still
  // holds.
  if (!store_->DeleteAll() && !store_->DeleteAll()) WriteFailed();
  _prefDict.clear();
}

void CommonPrefsMgr::SaveRecord() { store_->Save(); }

}  // namespace tt
