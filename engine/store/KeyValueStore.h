#pragma once
// The device's stored key-value settings: text names to text values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tt::store {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> Get(std::string_view name) = 0;
  // Writes are durable against a killed process when they return true; a failure is
  // logged by the store and gives false.
  virtual bool Set(std::string_view name, std::string_view value) = 0;
  virtual bool Has(std::string_view name) = 0;
  virtual bool Delete(std::string_view name) = 0;
  virtual bool DeleteAll() = 0;
  // Forces what was written onto the disk (a no-op for memory).
  virtual bool Save() = 0;
  // Every name, sorted.
  virtual std::vector<std::string> Keys() = 0;
  // False for a memory store (tests, or the fallback when no file could be used).
  virtual bool IsPersistent() const = 0;
};

}  // namespace tt::store
