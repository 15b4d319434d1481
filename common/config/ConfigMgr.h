#pragma once
// The packaged configuration tables: enciphered JSON arrays under "Data/", one per record
// class, loaded on first use and looked up by id; and the message table with the texts
// of every language.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/config/AbstractConfig.h"
#include "common/config/MessageCfg.h"
#include "common/core/Singleton.h"
#include "engine/text/Format.h"

namespace tt {

class ConfigMgr : public Singleton<ConfigMgr> {
 public:
  struct Table {
    bool missing = false;  // the resource could not be read or parsed
    std::vector<std::unique_ptr<IConfig>> rows;  // file order, duplicates dropped
    std::unordered_map<int, IConfig*> byId;
  };

  // The record with that id, or null (logged) when the table has none.
  template <class T>
  const T* GetConfig(int id) {
    Table& t = GetTable<T>();
    auto it = t.byId.find(id);
    if (it == t.byId.end()) {
      LogMissingRow(T::TableName, id);
      return nullptr;
    }
    return static_cast<const T*>(it->second);
  }

  // Every record, in file order.
  template <class T>
  std::vector<const T*> GetAllConfig() {
    std::vector<const T*> out;
    for (const auto& r : GetTable<T>().rows) out.push_back(static_cast<const T*>(r.get()));
    return out;
  }

  // Every record, writable: for the few values a run settles at start (the address of
  // the servers it started itself).
  template <class T>
  std::vector<T*> EditAllConfig() {
    std::vector<T*> out;
    for (const auto& r : GetTable<T>().rows) out.push_back(static_cast<T*>(r.get()));
    return out;
  }

  // The text of a message key in the player's language (through the framework's host
  // interface); "" for an empty key, and "" with a log line for an unknown one.
  std::string GetMessage(std::string_view key);
  std::string GetMessageFormat(std::string_view key, std::span<const text::FormatArg> args);
  template <class... A>
  std::string GetMessageFormat(std::string_view key, const A&... args) {
    const text::FormatArg list[] = {text::FormatArg(args)...};
    return GetMessageFormat(key, std::span<const text::FormatArg>(list));
  }
  const MessageMapping& Messages() const { return m_MessageMapping; }

  // The table cipher with the key of the settings (also used for tables loaded elsewhere).
  static std::string DecryptJson(std::string_view text);
  // The deciphered, parsed rows of "Data/<name>", or nullopt (logged) when the resource
  // is missing or is not a JSON array.
  static std::optional<nlohmann::json> LoadRows(std::string_view name);

 protected:
  void Init() override;

 private:
  using Factory = std::unique_ptr<IConfig> (*)(const nlohmann::json& row, std::string_view table, size_t index);

  template <class T>
  static std::unique_ptr<IConfig> Make(const nlohmann::json& row, std::string_view table, size_t index) {
    auto rec = std::make_unique<T>();
    ConfigRow r(row, table, index);
    rec->Read(r);
    return rec;
  }
  template <class T>
  Table& GetTable() {
    auto it = m_AllCfgMapping.find(T::TableName);
    if (it != m_AllCfgMapping.end()) return it->second;
    return LoadTable(T::TableName, &Make<T>);
  }
  Table& LoadTable(std::string_view name, Factory make);
  static void LogMissingRow(std::string_view table, int id);
  void LoadMessages();

  std::map<std::string, Table, std::less<>> m_AllCfgMapping;
  MessageMapping m_MessageMapping;
};

}  // namespace tt
