/*
 * Loads record tables on first request and keeps their records for later lookups. LoadRows reads,
 * deciphers and parses a resource; LoadTable turns its object rows into records through the
 * factory and indexes them by id. The message table takes a separate path: Init reads it into a
 * map by text key, which GetMessage checks before asking the host for the text.
 */
#include "common/config/ConfigMgr.h"

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "common/host/AppFace.h"
#include "common/res/ResMgr.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace tt {

std::string ConfigMgr::DecryptJson(std::string_view text) {
  // Static, so the key error is logged once per process however many tables are loaded.
  static bool warned = false;
  std::string key = Settings::TableKey();
  if (!TableCipher::IsUsableKey(key) && !warned) {
    warned = true;
    log::Error("ConfigMgr: setting tables.cipherKey must be 8 ASCII characters; tables will not read");
  }
  return TableCipher::Apply(text, key);
}

std::optional<nlohmann::json> ConfigMgr::LoadRows(std::string_view name) {
  const std::string path = "Data/" + std::string(name);
  auto text = ResMgr::Instance().LoadData(path);
  if (!text) {
    log::Error(text::Format("load json config file fail! path={0}", path));
    return std::nullopt;
  }
  auto rows = json::Parse(DecryptJson(*text), path);
  if (!rows) return std::nullopt;  // logged by the parser
  if (!rows->is_array()) {
    log::Error(path + ": a table must be a JSON array of rows");
    return std::nullopt;
  }
  return rows;
}

ConfigMgr::Table& ConfigMgr::LoadTable(std::string_view name, Factory make) {
  // The entry is created before loading, so a table that fails stays cached as missing and empty,
  // and GetTable does not read it again. References to map entries stay valid when other tables
  // are added.
  Table& t = m_AllCfgMapping[std::string(name)];
  auto rows = LoadRows(name);
  if (!rows) {
    t.missing = true;
    return t;
  }
  for (size_t i = 0; i < rows->size(); ++i) {
    const auto& row = (*rows)[i];
    if (!row.is_object()) {
      log::Error(std::string(name) + ".json row " + std::to_string(i) + " is not an object; skipped");
      continue;
    }
    std::unique_ptr<IConfig> rec = make(row, name, i);
    const int id = rec->GetKey();
    // The first row with an id wins: a second row with id 7 is logged, and its record is destroyed
    // without OnComplete being called.
    if (t.byId.count(id)) {
      log::Error(text::Format("{0}.json中，id={1}，有重复", name, id));
      continue;
    }
    // rows owns the record and byId only points to it. The pointer must be taken before the move,
    // which leaves rec null; it stays valid when the vector grows.
    t.byId.emplace(id, rec.get());
    t.rows.push_back(std::move(rec));
    // Runs as soon as this record is stored, so later rows of the table are not available to it
    // yet.
    t.rows.back()->OnComplete();
  }
  return t;
}

void ConfigMgr::LogMissingRow(std::string_view table, int id) { log::Error(text::Format("表{0}上没有此数据{1}", table, id)); }

void ConfigMgr::Init() { LoadMessages(); }

void ConfigMgr::LoadMessages() {
  auto rows = LoadRows("MessageCfg");
  if (!rows) return;
  for (size_t i = 0; i < rows->size(); ++i) {
    const auto& row = (*rows)[i];
    if (!row.is_object()) {
      log::Error("MessageCfg.json row " + std::to_string(i) + " is not an object; skipped");
      continue;
    }
    MessageCfg m;
    ConfigRow r(row, "MessageCfg", i);
    r("key", m.Key);
    r("message", m.Message);
    r("cn_sc", m.Cn_Sc);
    r("cn_tr", m.Cn_Tr);
    r("de", m.De);
    r("fr", m.Fr);
    r("es", m.Es);
    r("pt", m.Pt);
    r("jp", m.Jp);
    r("ru", m.Ru);
    r("th", m.Th);
    if (m_MessageMapping.count(m.Key)) {
      log::Error(text::Format("MessageCfg.json中，key={0}，有重复", m.Key));
      continue;
    }
    // The key is copied first because m itself is moved into the map in the next call.
    std::string key = m.Key;
    m_MessageMapping.emplace(std::move(key), std::move(m));
  }
}

std::string ConfigMgr::GetMessage(std::string_view key) {
  if (key.empty()) return {};
  if (m_MessageMapping.find(key) == m_MessageMapping.end()) {
    log::Error(text::Format("MessageCfg.json中，key={0}，不存在", key));
    return {};
  }
  return common::AppFace::Instance().GetMessage(m_MessageMapping, std::string(key));
}

std::string ConfigMgr::GetMessageFormat(std::string_view key, std::span<const text::FormatArg> args) {
  return text::FormatArgs(GetMessage(key), args);
}

}  // namespace tt
