/*
 * Keeps string settings in one SQLite table and gives callers a MemoryStore when the file cannot
 * be used. Open runs the start-up: TryOpen checks and prepares the file and sorts a failure into a
 * Fault, and that Fault decides whether the file is left alone, moved aside and replaced, or given
 * up for this run. From then on the reads and writes share one connection and six statements
 * prepared once, each call binding, stepping and resetting its own statement. Transaction puts
 * several such calls under one commit, and Save pushes the log into the main file.
 */
#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"

namespace tt::store {
namespace {

namespace fs = std::filesystem;

// The SQL texts below spell the table name out themselves; this constant only serves the check in
// TryOpen, so a rename has to change both.
constexpr const char* kTable = "settings";

// Resets and clears a statement when a call is done with it.
struct StmtUse {
  sqlite3_stmt* st;
  // Runs after the return value has been built, so Get can still copy its column and Step can
  // still read the error text. Without the reset, a SELECT that stopped on a row would keep its
  // read snapshot open and hold back checkpoints.
  ~StmtUse() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

void BindText(sqlite3_stmt* st, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the view need not outlive this call. The
  // explicit length means the text needs no terminating zero.
  sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  // The text is asked for before the byte count, because sqlite3_column_text may convert the value
  // and change its size. An SQL NULL comes back as an empty string.
  const unsigned char* p = sqlite3_column_text(st, col);
  int n = sqlite3_column_bytes(st, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Runs a statement that returns at most a few rows of text; false on any error, with
// the failing result code in `rc` when asked.
bool QueryRows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows, std::string& why,
               int* rcOut = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    // The message is copied before sqlite3_finalize, as a later call on the connection may replace
    // it. Finalizing the null statement left by a failed prepare does nothing.
    why = sqlite3_errmsg(db);
    if (rcOut) *rcOut = rc;
    sqlite3_finalize(st);
    return false;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(ColumnText(st, c));
    rows.push_back(std::move(row));
  }
  // Rows read before a failure stay in `rows`, so a caller must look at the result before using
  // them.
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db);
    if (rcOut) *rcOut = rc;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Our table must be exactly (name TEXT primary key, value TEXT).
bool SchemaMatches(sqlite3* db, std::string& why) {
  std::vector<std::vector<std::string>> cols;
  // The size test comes first in the condition below, so the indexing never runs on a table with
  // fewer columns. The notnull and default columns are not compared.
  if (!QueryRows(db, "PRAGMA table_info(settings)", cols, why)) return false;
  // table_info rows: cid, name, type, notnull, dflt_value, pk
  bool ok = cols.size() == 2 && cols[0][1] == "name" && cols[0][2] == "TEXT" && cols[0][5] == "1" &&
            cols[1][1] == "value" && cols[1][2] == "TEXT" && cols[1][5] == "0";
  if (!ok) why = "the settings table has another layout";
  return ok;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Whether a process other than this one holds a lock on the file (SQLite locks with
// fcntl byte ranges; a live connection always holds some on the -shm file).
bool LockedByAnotherProcess(const std::string& file) {
  // A file that cannot be opened, such as a missing -wal, counts as not locked. POSIX drops all of
  // a process's locks on a file when it closes any descriptor of it, so this must not run while
  // this process has its own connection to the file open.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lk {};
  // F_GETLK only asks whether this lock could be placed. A write lock conflicts with shared and
  // exclusive locks alike, and length 0 covers the file from its start to any offset, so one query
  // finds either kind anywhere.
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;
  bool held = ::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace

bool CompanionsInUse(const std::string& path) {
  // The empty suffix stands for the database file itself.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (LockedByAnotherProcess(path + suffix)) return true;
  return false;
}

std::string MoveAside(const std::string& path) {
  std::string base = path + ".broken-" + LocalStamp();
  std::string target = base;
  std::error_code ec;
  // Two moves within the same second would get the same stamp, so the second one becomes "...-2",
  // the next "...-3".
  for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  // When the main file cannot be moved, its companions are not touched, so the set stays together
  // under the old name.
  if (ec) {
    log::Error("store: cannot move the broken store " + path + " aside: " + ec.message());
    return {};
  }
  // A stale WAL next to a fresh file would be replayed into it: move it along.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
    if (e2) log::Error("store: cannot move " + path + suffix + " aside: " + e2.message());
  }
  return target;
}

namespace {

SqliteStore::Fault FaultOf(int rc) {
  // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_RECOVERY is 261, and
  // 261 & 0xff gives 5, which is SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SqliteStore::Fault::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return SqliteStore::Fault::Broken;
    default:
      return SqliteStore::Fault::Other;
  }
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::TryOpen(const std::string& path, std::string& why, Fault& fault) {
  // The constructor is private, so make_unique cannot be used. Every early return below destroys
  // this object, which finalizes what was prepared and closes the connection; Open relies on that
  // before it moves the file.
  std::unique_ptr<SqliteStore> s(new SqliteStore());
  s->path_ = path;
  fault = Fault::Other;
  // NOMUTEX leaves out the connection's own lock, so two threads must not use one store at the
  // same time.
  int rc = sqlite3_open_v2(path.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = s->db_ ? sqlite3_errmsg(s->db_) : sqlite3_errstr(rc);
    fault = FaultOf(rc);
    return nullptr;
  }
  sqlite3* db = s->db_;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Only reads until the file is known to be ours: a file moved aside must stay as it was.
  // The first real read: a file that is not a database fails here.
  std::vector<std::vector<std::string>> rows;
  auto run = [&](const char* sql) {
    rows.clear();
    int failed = SQLITE_OK;
    if (QueryRows(db, sql, rows, why, &failed)) return true;
    fault = FaultOf(failed);
    return false;
  };
  if (!run("PRAGMA quick_check")) return nullptr;
  if (rows.empty() || rows[0].empty() || rows[0][0] != "ok") {
    why = "integrity check failed: " + (rows.empty() || rows[0].empty() ? std::string("no answer") : rows[0][0]);
    fault = Fault::Broken;
    return nullptr;
  }
  if (!run("SELECT name FROM sqlite_master WHERE type='table'")) return nullptr;
  bool hasOurs = false;
  // A database with no tables at all passes as new and gets the table below; one that has tables,
  // but none of this name, is refused.
  for (auto& r : rows) hasOurs |= r[0] == kTable;
  if (!hasOurs && !rows.empty()) {
    why = "a database of something else (no settings table)";
    fault = Fault::Broken;
    return nullptr;
  }
  if (hasOurs) {
    if (!SchemaMatches(db, why)) {
      fault = Fault::Broken;
      return nullptr;
    }
  } else {
    if (!run("CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
      return nullptr;
  }
  // In WAL mode NORMAL survives a killed process; only power loss needs Save().
  if (!run("PRAGMA journal_mode=WAL")) return nullptr;
  if (!run("PRAGMA synchronous=NORMAL")) return nullptr;

  auto prep = [&](const char* sql, sqlite3_stmt** st) {
    int prc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    if (prc == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    fault = FaultOf(prc);
    return false;
  };
  // Preparing needs the table to exist, so this comes after the CREATE. If one statement fails,
  // the later pointers are still null, which the destructor accepts.
  if (!prep("SELECT value FROM settings WHERE name = ?1", &s->get_) ||
      !prep("INSERT INTO settings(name, value) VALUES(?1, ?2) "
            "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
            &s->set_) ||
      !prep("SELECT 1 FROM settings WHERE name = ?1", &s->has_) ||
      !prep("DELETE FROM settings WHERE name = ?1", &s->del_) || !prep("DELETE FROM settings", &s->delAll_) ||
      !prep("SELECT name FROM settings ORDER BY name", &s->keys_))
    return nullptr;
  fault = Fault::None;
  return s;
}

std::unique_ptr<KeyValueStore> SqliteStore::Open(const std::string& path, OpenReport* report) {
  OpenReport local;
  OpenReport& r = report ? *report : local;
  r = OpenReport{};
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // An error here is not reported by itself; if the folder is really missing, TryOpen fails and
  // gives the reason.
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string why;
  Fault fault = Fault::None;
  // Taken before TryOpen, which may create the file itself.
  bool existed = fs::exists(path, ec);
  if (auto s = TryOpen(path, why, fault)) return s;
  // Something else in the file's place (a folder) is as unusable as a broken file.
  if (existed && !fs::is_regular_file(path, ec)) fault = Fault::Broken;
  if (fault == Fault::Busy) {
    // Locked, not broken: the file is left exactly as it is.
    r.outcome = OpenReport::Outcome::InUse;
    r.why = why;
    log::Error("store: the settings file " + path + " is in use by another copy (" + why +
               "); settings are kept in memory for this run only");
    return std::make_unique<MemoryStore>();
  }
  // Fault::Other, such as a file without access rights, does not get here: the file stays where it
  // is and the outcome is Unusable.
  if (existed && fault == Fault::Broken) {
    if (CompanionsInUse(path)) {
      // Someone still has it open: moving its log away under it would lose its writes.
      r.outcome = OpenReport::Outcome::InUse;
      r.why = why;
      log::Error("store: the settings file " + path + " cannot be used (" + why +
                 ") and is in use by another copy; settings are kept in memory for this run only");
      return std::make_unique<MemoryStore>();
    }
    std::string moved = MoveAside(path);
    if (!moved.empty()) {
      log::Error("store: the settings file " + path + " cannot be used (" + why + "); moved to " + moved +
                 " and starting a fresh store");
      // Set before the second attempt, so the report names the moved file even when the fresh
      // store cannot be opened either.
      r.movedTo = moved;
      std::string why2;
      Fault fault2 = Fault::None;
      if (auto s = TryOpen(path, why2, fault2)) {
        r.outcome = OpenReport::Outcome::Reset;
        r.why = why;
        return s;
      }
      why = why2;
    }
  }
  r.outcome = OpenReport::Outcome::Unusable;
  r.why = why;
  log::Error("store: cannot open the settings file " + path + " (" + why +
             "); settings are kept in memory for this run only");
  return std::make_unique<MemoryStore>();
}

SqliteStore::~SqliteStore() {
  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (sqlite3_stmt* st : {get_, set_, has_, del_, delAll_, keys_}) sqlite3_finalize(st);
  if (db_) sqlite3_close(db_);
}

bool SqliteStore::Step(sqlite3_stmt* st, const char* what) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  log::Error(std::string("store: ") + what + " failed in " + path_ + ": " + sqlite3_errmsg(db_));
  return false;
}

std::optional<std::string> SqliteStore::Get(std::string_view name) {
  StmtUse use{get_};
  BindText(get_, 1, name);
  int rc = sqlite3_step(get_);
  // A missing name and a failed read both give nullopt; only the failure is logged.
  if (rc == SQLITE_ROW) return ColumnText(get_, 0);
  if (rc != SQLITE_DONE) log::Error("store: read failed in " + path_ + ": " + sqlite3_errmsg(db_));
  return std::nullopt;
}

bool SqliteStore::Set(std::string_view name, std::string_view value) {
  StmtUse use{set_};
  BindText(set_, 1, name);
  BindText(set_, 2, value);
  return Step(set_, "write");
}

bool SqliteStore::Has(std::string_view name) {
  StmtUse use{has_};
  BindText(has_, 1, name);
  int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    log::Error("store: read failed in " + path_ + ": " + sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

bool SqliteStore::Delete(std::string_view name) {
  StmtUse use{del_};
  BindText(del_, 1, name);
  // Deleting a name that is not there also ends in SQLITE_DONE, so it returns true.
  return Step(del_, "delete");
}

bool SqliteStore::DeleteAll() {
  StmtUse use{delAll_};
  return Step(delAll_, "delete all");
}

bool SqliteStore::Save() {
  int logFrames = 0;
  int done = 0;
  // TRUNCATE copies the log into the main file and then cuts the log to zero length. Inside a
  // Transaction body this fails with SQLITE_LOCKED, because a connection cannot checkpoint during
  // its own write transaction.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    log::Error("store: save failed in " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SqliteStore::Exec(const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    log::Error(std::string("store: ") + sql + " failed in " + path_ + ": " + (err ? err : sqlite3_errstr(rc)));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool SqliteStore::Transaction(const std::function<bool()>& body) {
  // A nested call joins the outer transaction without a savepoint. If it returns false, its writes
  // are undone only when the outer body returns false too.
  if (inTransaction_) return body();
  // IMMEDIATE: the write lock is taken first (waiting out the busy time-out), so what the
  // body reads cannot change under it before it writes.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  inTransaction_ = true;
  bool ok = body();
  inTransaction_ = false;
  if (ok && Exec("COMMIT")) return true;
  // Some errors make SQLite roll back by itself, and a second ROLLBACK would then fail. Autocommit
  // being off shows that the transaction is still open, for instance after a COMMIT that found the
  // file busy.
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  return false;
}

std::vector<std::string> SqliteStore::Keys() {
  StmtUse use{keys_};
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) out.push_back(ColumnText(keys_, 0));
  // After an error the names read so far are still returned.
  if (rc != SQLITE_DONE) log::Error("store: listing failed in " + path_ + ": " + sqlite3_errmsg(db_));
  return out;
}

}  // namespace tt::store
