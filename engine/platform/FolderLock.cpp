#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tt {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string& dir, std::string& why, bool* inUse) {
  if (inUse) *inUse = false;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string file = (std::filesystem::path(dir) / kFileName).string();
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder still locks
  if (fd < 0) {
    why = "cannot open " + file + ": " + std::strerror(errno);
    return nullptr;
  }
  // flock, not fcntl: its lock belongs to this open file, so a second handle in the same
  // process is refused too, and SQLite's own fcntl locks on other files are unaffected.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (inUse) *inUse = true;
      why = "the data folder " + dir + " is in use by another copy of the game";
    } else {
      why = "cannot lock " + file + ": " + std::strerror(err);
    }
    return nullptr;
  }
  // Who holds it, for a person looking at the folder.
  if (::ftruncate(fd, 0) == 0) {
    std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

}  // namespace tt
