/*
 * Tests a key-value store in its memory and SQLite forms. A shared contract runs against both; the
 * rest opens SQLite files that were closed, killed mid-write, damaged, locked or placed where no
 * file can be, and checks what survives and what is reported. Opening always yields a usable store
 * here, so tests look at persistence, the report and the log to learn which path was taken. Crash
 * and lock tests fork child processes and use pipes to agree on when a write has returned.
 * Temporary folders must outlive the stores inside them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

namespace tt::store {
namespace {

namespace fs = std::filesystem;

// Owns a uniquely named folder and removes it, with its contents, on destruction.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X characters, so it needs a writable string; on
    // failure the path stays empty.
    std::string tmpl = (fs::temp_directory_path() / "tt-store-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    // The error code overload reports a failed removal through the code instead of throwing out of
    // a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to give the same result on each run.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The same contract for both implementations.
class StoreContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The parameter chooses the form: true opens SQLite in the temporary folder.
    if (GetParam()) store_ = SqliteStore::Open(dir_.File("prefs.db"));
    else store_ = std::make_unique<MemoryStore>();
    // Opening can fall back to memory, and then the SQLite run would test the wrong form without
    // notice.
    ASSERT_EQ(store_->IsPersistent(), GetParam());
  }
  // Declared before the store, so the store is closed before its folder is removed.
  TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContract, SetGetHasDelete) {
  KeyValueStore& s = *store_;
  EXPECT_FALSE(s.Get("a"));
  EXPECT_FALSE(s.Has("a"));
  EXPECT_TRUE(s.Set("a", "1"));
  EXPECT_TRUE(s.Set("b", ""));
  EXPECT_EQ(s.Get("a"), "1");
  EXPECT_EQ(s.Get("b"), "");  // empty value is present, not absent
  EXPECT_TRUE(s.Has("b"));
  EXPECT_TRUE(s.Set("a", "2"));
  EXPECT_EQ(s.Get("a"), "2");
  EXPECT_TRUE(s.Delete("a"));
  EXPECT_FALSE(s.Has("a"));
  // Deleting an absent key counts as success.
  EXPECT_TRUE(s.Delete("never-there"));
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(s.DeleteAll());
  EXPECT_TRUE(s.Keys().empty());
  EXPECT_TRUE(s.Save());
}

TEST_P(StoreContract, TextIsKeptByteForByte) {
  // Names and values with quotes, SQL syntax, NUL bytes and multi-byte text are data only.
  const std::string tricky[] = {"it's", "\"; DROP TABLE settings; --", std::string("nul\0byte", 8),
                                "\xE4\xB8\xAD\xE6\x96\x87", std::string(100000, 'x')};
  // Each text serves as key and as part of the value, so both are tested for quoting, length and
  // embedded bytes.
  for (const std::string& t : tricky) ASSERT_TRUE(store_->Set(t, t + "=v"));
  for (const std::string& t : tricky) EXPECT_EQ(store_->Get(t), t + "=v");
  EXPECT_EQ(store_->Keys().size(), 5u);
  auto keys = store_->Keys();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteStore, SurvivesReopen) {
  TempDir dir;
  std::string path = dir.File("sub/folder/prefs.db");  // folders are created
  {
    auto s = SqliteStore::Open(path);
    ASSERT_TRUE(s->IsPersistent());
    s->Set("coins", "250");
    s->Set("gone", "x");
    s->Delete("gone");
  }
  // The first store was closed by its scope without a Save, so the values must have been written
  // by Set and Delete alone.
  auto s = SqliteStore::Open(path);
  EXPECT_EQ(s->Get("coins"), "250");
  EXPECT_FALSE(s->Has("gone"));
}

// A child writes and is killed with SIGKILL mid-run (no destructor, no Save); the parent
// reopens the file and finds every write that had returned.
TEST(SqliteStore, KilledProcessLosesNothingWritten) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  // Carries one byte from child to parent once the child's writes are done.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    // Keeps the child's log lines off the stderr it shares with the parent.
    log::RemoveSink(log::StderrSink());
    auto s = SqliteStore::Open(path);
    bool ok = s->IsPersistent();
    // After one failure the rest are skipped, and the parent is told so by a single letter.
    for (int i = 0; i < 200; ++i) ok = ok && s->Set("key" + std::to_string(i), "value" + std::to_string(i));
    // Adds an overwrite and a deletion to the plain inserts, so the reopened file is checked for
    // all three.
    ok = ok && s->Set("key7", "rewritten") && s->Delete("key9");
    char c = ok ? 'y' : 'n';
    // The child leaves by _exit, which skips the exit handlers and static destructors inherited
    // from the test program.
    if (write(ready[1], &c, 1) != 1) _exit(3);
    pause();  // wait for the kill with the store still open
    _exit(4);
  }
  // With this copy of the write end closed, the read below sees end of file if the child dies
  // early, instead of blocking forever.
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  // Waits until the child is really gone, and its file locks with it, before the store is
  // reopened.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  log::ScopedCapture cap;
  auto s = SqliteStore::Open(path);
  ASSERT_TRUE(s->IsPersistent());
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 0);
  // Of the 200 keys one was deleted; the rewritten one still counts once.
  EXPECT_EQ(s->Keys().size(), 199u);
  EXPECT_EQ(s->Get("key0"), "value0");
  EXPECT_EQ(s->Get("key199"), "value199");
  EXPECT_EQ(s->Get("key7"), "rewritten");
  EXPECT_FALSE(s->Has("key9"));
}

TEST(SqliteStore, SaveFoldsTheLogIntoTheFile) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  auto s = SqliteStore::Open(path);
  for (int i = 0; i < 50; ++i) s->Set("k" + std::to_string(i), std::string(500, 'v'));
  // Shows that the writes are still in the write-ahead log, so that the zero size after Save means
  // something.
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
  EXPECT_TRUE(s->Save());
  EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
  // The main file alone now holds the data.
  fs::copy_file(path, dir.File("copy.db"));
  // The copy has no log file beside it, so the 50 keys can only come from the main file.
  auto copy = SqliteStore::Open(dir.File("copy.db"));
  EXPECT_EQ(copy->Keys().size(), 50u);
}

// One way to spoil a file; the function writes it at the given path before the store is opened.
struct BrokenCase {
  const char* name;
  void (*make)(const std::string& path);
};

void NotADatabase(const std::string& p) { WriteRaw(p, "this is a plain text file, not a settings store\n" + std::string(4096, 'z')); }

void ForeignSchema(const std::string& p) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  // A sound database that lacks the settings table, so it has to be recognised by its schema.
  sqlite3_exec(db, "CREATE TABLE accounts(id INTEGER, owner TEXT)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void WrongColumns(const std::string& p) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  // The table name fits but a third column does not; looking for the name alone would accept this
  // file.
  sqlite3_exec(db, "CREATE TABLE settings(name TEXT, value TEXT, extra INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void CorruptPages(const std::string& p) {
  {
    auto s = SqliteStore::Open(p);
    // 400 values of 200 bytes make 80,000 bytes, well beyond the first page, so there is something
    // left to damage.
    for (int i = 0; i < 400; ++i) s->Set("name" + std::to_string(i), std::string(200, 'a' + i % 26));
    s->Save();
  }
  // Keep the header (first page) intact and scribble over the b-tree pages.
  std::string bytes = ReadRaw(p);
  // Starts after the first 4096 bytes and overwrites each seventh byte with a value that depends
  // on its position. The file keeps its length.
  for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
  WriteRaw(p, bytes);
}

class BrokenStore : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStore, IsMovedAsideLoggedAndReplacedByAFreshStore) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  GetParam().make(path);
  // Taken before opening, as the reference for the comparison with the moved file.
  std::string original = ReadRaw(path);
  ASSERT_FALSE(original.empty());

  log::ScopedCapture cap;
  auto s = SqliteStore::Open(path);
  ASSERT_TRUE(s->IsPersistent());
  EXPECT_TRUE(s->Keys().empty());
  EXPECT_TRUE(s->Set("fresh", "1"));
  // One error for the whole recovery, whichever kind of damage was found.
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 1);
  EXPECT_TRUE(cap->Contains(path)) << "the log names the file";
  EXPECT_TRUE(cap->Contains(".broken-"));

  // The old file is kept, byte for byte, under the new name.
  std::string moved;
  for (const std::string& n : dir.Names())
    if (n.find("prefs.db.broken-") == 0 && n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos)
      moved = n;
  ASSERT_FALSE(moved.empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary contents.
  EXPECT_TRUE(ReadRaw(dir.File(moved)) == original) << "moved file was changed";

  // Closed first, so that the reopening shows the replacement was accepted as a proper store and
  // kept its value.
  s.reset();
  auto again = SqliteStore::Open(path);
  EXPECT_EQ(again->Get("fresh"), "1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenStore,
                         ::testing::Values(BrokenCase{"NotADatabase", NotADatabase},
                                           BrokenCase{"ForeignSchema", ForeignSchema},
                                           BrokenCase{"WrongColumns", WrongColumns},
                                           BrokenCase{"CorruptPages", CorruptPages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, TwoBrokenFilesInOneSecondKeepBoth) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  log::ScopedCapture cap;
  NotADatabase(path);
  SqliteStore::Open(path).reset();
  // Truncates the fresh store left by the first opening and makes the same path broken again.
  NotADatabase(path);
  SqliteStore::Open(path).reset();
  int broken = 0;
  // Skips the side files, which may be moved along under the same prefix. Had the second move
  // taken the first one's name, only one file would be left.
  for (const std::string& n : dir.Names()) broken += n.find("prefs.db.broken-") == 0 && n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos;
  EXPECT_EQ(broken, 2);
}

TEST(SqliteStore, UnusableLocationFallsBackToMemory) {
  TempDir dir;
  // A path below a regular file can be neither created nor moved aside.
  WriteRaw(dir.File("plainfile"), "x");
  log::ScopedCapture cap;
  // The parent of this path is a regular file, so neither a database nor a folder can be made
  // there.
  auto s = SqliteStore::Open(dir.File("plainfile/prefs.db"));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsPersistent());
  // The fallback still has to work as a store for the current run.
  EXPECT_TRUE(s->Set("k", "v"));
  EXPECT_EQ(s->Get("k"), "v");
  EXPECT_TRUE(cap->Contains("in memory"));
  EXPECT_GE(cap->CountAtLeast(log::Level::Error), 1);
}

TEST(SqliteStore, ADirectoryAtThePathIsMovedAsideNotDeleted) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  fs::create_directories(path + "/inner");
  log::ScopedCapture cap;
  auto s = SqliteStore::Open(path);
  ASSERT_TRUE(s->IsPersistent());
  bool kept = false;
  for (const std::string& n : dir.Names())
    if (n.find("prefs.db.broken-") == 0) kept = fs::exists(dir.File(n) + "/inner");
  EXPECT_TRUE(kept);
}

// A child that holds the store in an exclusive transaction until it is told to stop.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2];
    // On failure ok_ stays false and no child exists, so Release has nothing to do.
    if (pipe(ready) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      // Exclusive locking mode: even readers of the WAL file are shut out.
      bool ok = sqlite3_exec(db,
                             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                             "INSERT INTO settings VALUES('other', 'copy');",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
      char c = ok ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(3);
      // Blocks with the transaction open until the parent sends its byte, which keeps the lock for
      // as long as the test needs it.
      if (read(go_[0], &c, 1) != 1) _exit(3);
      // Committing makes the inserted row visible later, so the test can also check that the other
      // process lost nothing.
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    // Returns only after the child has reported, so the lock is already held when ok() says true.
    ok_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  bool ok() const { return ok_; }
  void Release() {
    // Covers a failed fork as well as a second call, since the id is set to 0 after the first; the
    // destructor may therefore follow an explicit Release.
    if (pid_ <= 0) return;
    char c = 'x';
    // If the child cannot be told to stop it is killed, or the wait below might never end.
    if (write(go_[1], &c, 1) != 1) kill(pid_, SIGKILL);
    int status = 0;
    // When this returns the child has exited and its lock is gone.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  ~LockHolder() { Release(); }

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool ok_ = false;
};

TEST(SqliteStore, AFileLockedByAnotherProcessIsInUseNotBroken) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  {
    auto s = SqliteStore::Open(path);
    // Creates the settings table that the lock holder inserts into, and a value to look for
    // afterwards.
    ASSERT_TRUE(s->Set("_last_level", "6"));
  }
  LockHolder other(path);
  ASSERT_TRUE(other.ok());

  log::ScopedCapture cap;
  OpenReport report;
  auto s = SqliteStore::Open(path, &report);
  EXPECT_EQ(report.outcome, OpenReport::Outcome::InUse);
  EXPECT_FALSE(s->IsPersistent()) << "this run keeps its writes in memory";
  EXPECT_TRUE(cap->Contains("in use by another copy"));
  // A locked file is healthy, so it must stay where it is.
  for (const std::string& n : dir.Names()) EXPECT_EQ(n.find(".broken-"), std::string::npos) << n;
  s.reset();

  other.Release();
  auto again = SqliteStore::Open(path, &report);
  EXPECT_EQ(report.outcome, OpenReport::Outcome::Opened);
  EXPECT_EQ(again->Get("_last_level"), "6") << "nothing was lost";
  EXPECT_EQ(again->Get("other"), "copy") << "nor what the other process wrote";
}

TEST(SqliteStore, ABrokenFileIsReportedWithWhereItWent) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  NotADatabase(path);
  log::ScopedCapture cap;
  OpenReport report;
  auto s = SqliteStore::Open(path, &report);
  EXPECT_EQ(report.outcome, OpenReport::Outcome::Reset);
  // Searching backwards from position 0 can match only there, which makes this a starts-with test.
  EXPECT_EQ(report.movedTo.rfind(path + ".broken-", 0), 0u) << report.movedTo;
  EXPECT_TRUE(fs::exists(report.movedTo));
}

TEST(SqliteStore, TransactionLandsWhollyOrNotAtAll) {
  TempDir dir;
  for (bool sqlite : {false, true}) {
    std::unique_ptr<KeyValueStore> s;
    if (sqlite) s = SqliteStore::Open(dir.File("prefs.db"));
    else s = std::make_unique<MemoryStore>();
    ASSERT_TRUE(s->Set("a", "1"));
    // Both writes succeed and the callback still returns false, so the changed key must go back to
    // 1 and the new one must vanish.
    EXPECT_FALSE(s->Transaction([&] { return s->Set("a", "2") && s->Set("b", "2") && false; }));
    EXPECT_EQ(s->Get("a"), "1") << sqlite;
    EXPECT_FALSE(s->Has("b")) << sqlite;
    // A transaction inside another must work too, with the writes of both kept.
    EXPECT_TRUE(s->Transaction([&] { return s->Set("a", "3") && s->Transaction([&] { return s->Set("b", "3"); }); }));
    EXPECT_EQ(s->Get("a"), "3");
    EXPECT_EQ(s->Get("b"), "3");
  }
}

// A child writes (chapter, level) pairs as one transaction each and acknowledges every
// commit on a pipe; it is killed at a random moment. Whatever it acknowledged must be
// there, the pair must never be torn, and SQLite must find the file sound.
TEST(SqliteStore, KilledAtRandomMomentsKeepsEveryAcknowledgedWrite) {
  TempDir dir;
  std::string path = dir.File("prefs.db");
  // A fixed seed repeats the same delays on each run, though the write a kill lands on still
  // varies with timing.
  std::mt19937 rng(20240611);
  // Kept across rounds, so later rounds also check what earlier ones acknowledged.
  int lastAcked = -1;
  for (int round = 0; round < 40; ++round) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(acks[0]);
      log::RemoveSink(log::StderrSink());
      auto s = SqliteStore::Open(path);
      int n = 0;
      // Continues from the stored number, so the values keep rising from round to round and can be
      // compared with the highest acknowledged one.
      if (auto v = s->Get("n")) n = std::stoi(*v);
      for (;;) {
        ++n;
        std::string t = std::to_string(n);
        if (!s->Transaction([&] { return s->Set("chapter", t) && s->Set("level", t) && s->Set("n", t); })) _exit(5);
        // Sent only after the transaction has returned, so a number on the pipe stands for a
        // finished commit.
        if (write(acks[1], &n, sizeof n) != sizeof n) _exit(3);
      }
    }
    // Otherwise the parent's own write end would keep the reading loop below from ever seeing end
    // of file.
    close(acks[1]);
    // Up to 30 ms, which may end the child before its first commit or in the middle of a later
    // one.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << WEXITSTATUS(status);
    // Acknowledgements still in the pipe outlive the child and are read after its death.
    int n = 0;
    while (read(acks[0], &n, sizeof n) == sizeof n) lastAcked = std::max(lastAcked, n);
    close(acks[0]);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string check;
    // SQLite answers a sound file with the single row "ok"; reports of damage would be joined into
    // the string and fail the comparison.
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** v, char**) {
          *static_cast<std::string*>(out) += v[0] ? v[0] : "";
          return 0;
        },
        &check, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(check, "ok") << "round " << round;

    log::ScopedCapture cap;
    OpenReport report;
    auto s = SqliteStore::Open(path, &report);
    ASSERT_EQ(report.outcome, OpenReport::Outcome::Opened) << report.why;
    // Counts as 0 when the child was killed before the first commit; the values compared below are
    // then absent together, and so equal.
    int stored = s->Get("n") ? std::stoi(*s->Get("n")) : 0;
    // The store may be ahead: if the kill falls between commit 57 and its acknowledgement, 57 is
    // stored and 56 acknowledged. The reverse would be a loss.
    ASSERT_GE(stored, lastAcked) << "round " << round << ": an acknowledged write was lost";
    ASSERT_EQ(s->Get("chapter"), s->Get("n")) << "a torn pair";
    ASSERT_EQ(s->Get("level"), s->Get("n")) << "a torn pair";
  }
  // With 40 rounds, more than 40 acknowledged writes means over one per round on average.
  EXPECT_GT(lastAcked, 40) << "the writer hardly wrote: the test proved little";
}

}  // namespace
}  // namespace tt::store
