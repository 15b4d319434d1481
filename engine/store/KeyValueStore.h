#pragma once
// The device's stored key-value settings: text names to text values.
#include <functional>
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
  // Runs `body` as one transaction: every write it makes lands, or none does (when body
  // returns false or a write fails). Reads inside see the store as it is on disk, so a
  // read-compare-write in one body is atomic against other processes. Nested calls join
  // the outer transaction. False when nothing was committed.
  virtual bool Transaction(const std::function<bool()>& body) = 0;
  // False for a memory store (tests, or the fallback when no file could be used).
  virtual bool IsPersistent() const = 0;
};

}  // namespace tt::store
