/*
 * Runs SQL on one shared SQLite connection. Public calls take the mutex and pass to the Locked
 * variants, which compile and bind through Prepare, step the statement and finalize it. The mutex
 * is recursive so that a Transaction body can call Execute and Query on the same object, while
 * other threads' statements wait until the transaction ends. A failure leaves its text in error_,
 * which a later success does not clear.
 */
#include "services/Database.h"

#include <sqlite3.h>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"

namespace tt::services {

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

// Expects the mutex held and db_ null; on failure db_ is null again, so isOpen stays truthful.
int Database::OpenOnce(const std::string& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: it carries the message and still
    // has to be closed. It is null only when none could be allocated.
    error_ = "cannot open database " + file + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close_v2(db);
    return rc;
  }
  db_ = db;
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  if (file == ":memory:") {
    // A database in memory keeps its own journal mode whatever is asked, so the result is not
    // looked at.
    ExecuteLocked("PRAGMA journal_mode=WAL", {});
    return SQLITE_OK;
  }
  // The code is passed in because it has to be read from the connection before this closes it.
  auto fail = [&](int code) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return code;
  };
  // A database of the services must be ours: reading it once tells a non-database file,
  // the check a corrupt one.
  auto rows = QueryLocked("PRAGMA quick_check", {});
  if (!rows) return fail(sqlite3_extended_errcode(db_));
  // quick_check answers a single "ok" row when it finds nothing; otherwise its rows describe the
  // problems, and the first goes into the error.
  if (rows->empty() || Text(rows->front()[0]) != "ok") {
    error_ = "integrity check failed: " + (rows->empty() ? std::string("no answer") : Text(rows->front()[0]));
    return fail(SQLITE_CORRUPT);
  }
  // Switching to WAL writes to the file, so it waits until the check has passed.
  if (!ExecuteLocked("PRAGMA journal_mode=WAL", {})) return fail(sqlite3_extended_errcode(db_));
  return SQLITE_OK;
}

// Makes at most two attempts: the file as it is, then a fresh one after a broken file was moved
// aside. The previous connection is closed first in either case.
bool Database::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  movedTo_.clear();
  const std::string file = path.empty() ? ":memory:" : path;
  const int rc = OpenOnce(file);
  if (rc == SQLITE_OK) return true;
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff gives 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  // Only what SQLite calls not a database or corrupt is moved aside; a lock or an I/O
  // error leaves the file as it is.
  if (file == ":memory:" || (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT)) return false;
  // Kept because the messages below still need the first attempt's reason.
  const std::string why = error_;
  if (store::CompanionsInUse(file)) {
    error_ = why + " (in use by another process; left as it is)";
    return false;
  }
  std::string moved = store::MoveAside(file);
  if (moved.empty()) return false;
  movedTo_ = moved;
  log::Error("services: the database " + file + " cannot be used (" + why + "); moved to " + moved +
             " and starting a fresh one");
  return OpenOnce(file) == SQLITE_OK;
}

// On success the caller owns *stmt and must finalize it; on failure there is nothing to release.
// Only the first statement of the text is compiled, since the tail is not asked for.
bool Database::Prepare(const std::string& sql, const std::vector<Value>& binds, sqlite3_stmt** stmt) {
  if (!db_) {
    error_ = "database is not open";
    return false;
  }
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, stmt, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    return false;
  }
  for (size_t i = 0; i < binds.size(); ++i) {
    // SQLite numbers its parameters from 1.
    const int at = static_cast<int>(i) + 1;
    const Value& v = binds[i];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(v)) rc = sqlite3_bind_null(*stmt, at);
    else if (auto* n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(*stmt, at, *n);
    else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(*stmt, at, *d);
    else {
      const auto& s = std::get<std::string>(v);
      // The explicit size keeps embedded zero bytes, and SQLITE_TRANSIENT makes SQLite copy the
      // text, so the bound values need not outlive this call.
      rc = sqlite3_bind_text(*stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
      return false;
    }
  }
  return true;
}

bool Database::ExecuteLocked(const std::string& sql, const std::vector<Value>& binds) {
  sqlite3_stmt* stmt = nullptr;
  if (!Prepare(sql, binds, &stmt)) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) error_ = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  return ok;
}

bool Database::Execute(const std::string& sql, const std::vector<Value>& binds) {
  std::lock_guard lock(mutex_);
  return ExecuteLocked(sql, binds);
}

std::optional<std::vector<Database::Row>> Database::Query(const std::string& sql, const std::vector<Value>& binds) {
  std::lock_guard lock(mutex_);
  return QueryLocked(sql, binds);
}

std::optional<std::vector<Database::Row>> Database::QueryLocked(const std::string& sql,
                                                                const std::vector<Value>& binds) {
  sqlite3_stmt* stmt = nullptr;
  if (!Prepare(sql, binds, &stmt)) return std::nullopt;
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
        case SQLITE_NULL: row.emplace_back(nullptr); break;
        default: {
          // Text and blobs both end up here as strings. The text is fetched before its byte count,
          // so that the count is that of the converted form.
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) error_ = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  // An error midway drops the rows already read, so callers never get a partial result.
  if (!ok) return std::nullopt;
  return rows;
}

bool Database::Transaction(const std::function<bool(Database&)>& body) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock at the start, so what the body reads cannot be changed by
  // another connection before it writes. Transactions do not nest: an inner one passes the
  // recursive mutex but fails here, because SQLite refuses a second BEGIN.
  if (!ExecuteLocked("BEGIN IMMEDIATE", {})) return false;
  if (!body(*this)) {
    // A failing ROLLBACK would overwrite the body's error, so that one is saved and put back.
    const std::string why = error_;
    ExecuteLocked("ROLLBACK", {});
    error_ = why;
    return false;
  }
  if (!ExecuteLocked("COMMIT", {})) {
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    ExecuteLocked("ROLLBACK", {});
    return false;
  }
  return true;
}

std::string Database::Text(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
  // std::to_string prints six decimals: 0.5 becomes "0.500000".
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

int64_t Database::Int(const Value& v) {
  if (auto* n = std::get_if<int64_t>(&v)) return *n;
  // Fractions are cut toward zero. Text is not parsed: "12" gives 0, as null does.
  if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  return 0;
}

}  // namespace tt::services
