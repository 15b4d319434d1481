// One copy per data folder: the lock refuses a second holder, and dies with its process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/FolderLock.h"
#include "support/TestDir.h"

namespace tt {
namespace {

TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string dir = (testing::FreshTestDir("lock") / "data").string();  // created by Acquire
  std::string why;
  bool inUse = true;
  auto first = FolderLock::Acquire(dir, why, &inUse);
  ASSERT_TRUE(first) << why;
  EXPECT_FALSE(inUse);
  auto second = FolderLock::Acquire(dir, why, &inUse);
  EXPECT_FALSE(second);
  EXPECT_TRUE(inUse);
  EXPECT_NE(why.find("in use by another copy"), std::string::npos) << why;
  first.reset();
  EXPECT_TRUE(FolderLock::Acquire(dir, why, &inUse)) << why;
}

TEST(FolderLock, AKilledHolderLeavesNoStaleLock) {
  const std::string dir = testing::FreshTestDir("lock-kill").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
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
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  std::string why;
  bool inUse = false;
  EXPECT_FALSE(FolderLock::Acquire(dir, why, &inUse)) << "another process holds it";
  EXPECT_TRUE(inUse);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(FolderLock::Acquire(dir, why, &inUse)) << why;
}

}  // namespace
}  // namespace tt
