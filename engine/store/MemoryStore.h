#pragma once
// The store in memory only: for tests, and the fallback when no file can be used.
#include <map>

#include "engine/store/KeyValueStore.h"

namespace tt::store {

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Has(std::string_view name) override;
  bool Delete(std::string_view name) override;
  bool DeleteAll() override;
  bool Save() override;
  std::vector<std::string> Keys() override;
  bool Transaction(const std::function<bool()>& body) override;
  bool IsPersistent() const override { return false; }

  // Times Save() was called, for tests of code that must ask for it.
  int saveCount() const { return saveCount_; }
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  int saveCount_ = 0;
  bool inTransaction_ = false;
};

}  // namespace tt::store
