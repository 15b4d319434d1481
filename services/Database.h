#pragma once
// The services' SQLite database: one connection shared by the server's worker threads,
// each statement run under one lock. Values are bound, never spliced into SQL.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tt::services {

class Database {
 public:
  using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;
  using Row = std::vector<Value>;

  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating) the file; "" or ":memory:" is a database in memory. A file that
  // SQLite reads as not a database or corrupt is moved aside (see store::MoveAside, never
  // while another process holds it) and a fresh one made. False with error() set when it
  // cannot be opened.
  bool Open(const std::string& path);
  // Where a broken file was moved by the last Open; empty when none was.
  const std::string& movedTo() const { return movedTo_; }
  bool isOpen() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }

  // One statement with its bound values; false with error() set on failure.
  bool Execute(const std::string& sql, const std::vector<Value>& binds = {});
  // Every row of a query; nullopt with error() set on failure.
  std::optional<std::vector<Row>> Query(const std::string& sql, const std::vector<Value>& binds = {});
  // Several statements as one transaction (all or nothing).
  bool Transaction(const std::function<bool(Database&)>& body);

  // Text of a value (numbers as their decimal text, null as "").
  static std::string Text(const Value& v);
  static int64_t Int(const Value& v);

 private:
  bool Prepare(const std::string& sql, const std::vector<Value>& binds, sqlite3_stmt** stmt);
  bool ExecuteLocked(const std::string& sql, const std::vector<Value>& binds);
  std::optional<std::vector<Row>> QueryLocked(const std::string& sql, const std::vector<Value>& binds);
  // One attempt; SQLITE_OK or the result code that stopped it.
  int OpenOnce(const std::string& file);
  std::string movedTo_;

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  std::string error_;
};

}  // namespace tt::services
