#pragma once
// The settings store on disk: one SQLite file with one table (name, value), in WAL mode.
// Every write is its own committed transaction (or part of one Transaction), so a process
// killed at any moment keeps everything written before; Save() checkpoints and syncs for
// power loss too.
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tt::store {

// Whether another process holds a lock on the database file or its -wal, -shm or
// -journal (a live SQLite connection always does).
bool CompanionsInUse(const std::string& path);
// Renames a broken database file with its -wal, -shm and -journal to
// "<path>.broken-<yyyyMMdd-HHmmss>"; returns the new name, or empty on failure (logged).
std::string MoveAside(const std::string& path);

// What opening found, for the player to be told.
struct OpenReport {
  enum class Outcome {
    Opened,    // the file as it was, or a new one
    Reset,     // the file was broken: moved to movedTo, a fresh store in its place
    InUse,     // another process holds it locked: memory only this run, file untouched
    Unusable,  // cannot be opened or created at all: memory only this run
  };
  Outcome outcome = Outcome::Opened;
  std::string movedTo;
  std::string why;
};

class SqliteStore : public KeyValueStore {
 public:
  // How long a write or the open waits for another connection's lock.
  static constexpr int kBusyTimeoutMs = 2000;
  enum class Fault { None, Busy, Broken, Other };

  // Opens or creates the store at `path` (creating its folder). A file that SQLite reads
  // as not a database or corrupt, or a database of another layout, is renamed to
  // "<path>.broken-<yyyyMMdd-HHmmss>" with its -wal and -shm (never deleted), an error
  // naming it is logged, and a fresh store is created in its place. A file locked by
  // another process (past the busy time-out) is never touched: like a location where
  // no file can be used at all, it gives a MemoryStore (logged), and the game runs on,
  // losing only this run's writes. Never returns null; `report` says which case it was.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path, OpenReport* report = nullptr);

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
  bool Transaction(const std::function<bool()>& body) override;
  bool IsPersistent() const override { return true; }

  const std::string& path() const { return path_; }

 private:
  SqliteStore() = default;
  // Opens and checks the file; on failure returns null and says why.
  static std::unique_ptr<SqliteStore> TryOpen(const std::string& path, std::string& why, Fault& fault);
  bool Step(sqlite3_stmt* st, const char* what);
  bool Exec(const char* sql);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* delAll_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace tt::store
