#pragma once
// Another process holding a data folder's lock, as a running copy of the game does; killed
// (SIGKILL, no clean-up of its own) when the holder goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FolderLock.h"

namespace tt::testing {

class FolderHolder {
 public:
  // True once the child holds the lock of `dir`.
  bool Start(const std::string& dir) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      close(ready[0]);
      std::string why;
      auto lock = FolderLock::Acquire(dir, why);
      char c = lock ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(3);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool got = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    return got;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  ~FolderHolder() { Kill(); }

 private:
  pid_t pid_ = -1;
};

}  // namespace tt::testing
