#pragma once
// One copy of the game per data folder: an advisory lock on a file in the folder, held
// while the handle lives. The kernel drops it when the process dies, so a killed copy
// never leaves a stale lock behind.
#include <memory>
#include <string>

namespace tt {

class FolderLock {
 public:
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Creates the folder when needed and takes its lock; null with `why` set when another
  // process (or another handle of this one) holds it or the lock file cannot be made.
  // `inUse` tells the first case from the second.
  static std::unique_ptr<FolderLock> Acquire(const std::string& dir, std::string& why, bool* inUse = nullptr);

  static constexpr const char* kFileName = ".tiletrio.lock";

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tt
