#pragma once
// Records of the packaged configuration tables. A table type is one small declaration:
//
//   struct AudioCfg : AbstractConfig {
//     static constexpr const char* TableName = "AudioCfg";   // resource "Data/AudioCfg"
//     std::string Path;
//     void Read(ConfigRow& r) { AbstractConfig::Read(r); r("name", Path); }
//   };
//
// ConfigMgr::GetConfig<AudioCfg>(id) then loads, deciphers and indexes the table.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace tt {

class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual int GetKey() const = 0;
  // Called once per record after its table was read.
  virtual void OnComplete() = 0;
};

// One row of a table being read. Members missing from the row leave the field as it was
// (its default); a member that does not convert is logged with the table, row and member.
class ConfigRow {
 public:
  ConfigRow(const nlohmann::json& row, std::string_view table, size_t index) : row_(row), table_(table), index_(index) {}

  void operator()(std::string_view member, int& field);
  void operator()(std::string_view member, int64_t& field);
  void operator()(std::string_view member, float& field);
  void operator()(std::string_view member, double& field);
  void operator()(std::string_view member, bool& field);
  void operator()(std::string_view member, std::string& field);
  // A list of numbers, written either as a JSON array or as comma-separated text.
  void operator()(std::string_view member, std::vector<int>& field);
  template <class E>
    requires std::is_enum_v<E>
  void operator()(std::string_view member, E& field) {
    int v = static_cast<int>(field);
    (*this)(member, v);
    field = static_cast<E>(v);
  }

  const nlohmann::json& json() const { return row_; }
  // Problems met so far in this row.
  int errors() const { return errors_; }

 private:
  const nlohmann::json* Member(std::string_view member) const;
  void Bad(std::string_view member, const char* want);

  const nlohmann::json& row_;
  std::string_view table_;
  size_t index_;
  int errors_ = 0;
};

class AbstractConfig : public IConfig {
 public:
  int Key = 0;
  int GetKey() const override { return Key; }
  void OnComplete() override {}
  void Read(ConfigRow& r) { r("key", Key); }
};

}  // namespace tt
