#pragma once
// The settings store on disk: one SQLite file with one table (name, value), in WAL mode.
// Every write is its own committed transaction, so a process killed at any moment keeps
// everything written before; Save() checkpoints and syncs for power loss too.
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tt::store {

class SqliteStore : public KeyValueStore {
 public:
  // Opens or creates the store at `path` (creating its folder). A file that cannot be
  // opened or read as a settings store (not a database, corrupt, foreign schema) is
  // renamed to "<path>.broken-<yyyyMMdd-HHmmss>" (never deleted), an error naming it is
  // logged, and a fresh store is created in its place. If no file can be used at all,
  // a MemoryStore is returned (logged): the game runs on, losing only this run's writes.
  // Never returns null.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Has(std::string_view name) override;
  bool Delete(std::string_view name) override;
  bool DeleteAll() override;
  bool Save() override;
  std::vector<std::string> Keys() override;
  bool IsPersistent() const override { return true; }

  const std::string& path() const { return path_; }

 private:
  SqliteStore() = default;
  // Opens and checks the file; on failure returns null and says why.
  static std::unique_ptr<SqliteStore> TryOpen(const std::string& path, std::string& why);
  bool Step(sqlite3_stmt* st, const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* delAll_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
};

}  // namespace tt::store
