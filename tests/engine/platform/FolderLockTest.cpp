// One copy per data folder: the lock refuses a second holder, and dies with its process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/FolderLock.h"
#include "support/FolderHolder.h"
#include "support/TestDir.h"

namespace tt {
namespace {

// Checks that a data folder has one holder at a time, first with two claims inside one process,
// then with a claim held by another process that gets killed. Each outcome is read from the
// returned handle and the inUse flag.
TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string dir = (testing::FreshTestDir("lock") / "data").string();  // created by Acquire
  std::string why;
  // Starts true so that the check after the first Acquire proves a successful call clears it.
  bool inUse = true;
  auto first = FolderLock::Acquire(dir, why, &inUse);
  ASSERT_TRUE(first) << why;
  EXPECT_FALSE(inUse);
  auto second = FolderLock::Acquire(dir, why, &inUse);
  EXPECT_FALSE(second);
  EXPECT_TRUE(inUse);
  EXPECT_NE(why.find("in use by another copy"), std::string::npos) << why;
  // Destroying the handle is what releases the folder.
  first.reset();
  EXPECT_TRUE(FolderLock::Acquire(dir, why, &inUse)) << why;
}

TEST(FolderLock, AKilledHolderLeavesNoStaleLock) {
  const std::string dir = testing::FreshTestDir("lock-kill").string();
  testing::FolderHolder holder;
  ASSERT_TRUE(holder.Start(dir));
  std::string why;
  bool inUse = false;
  EXPECT_FALSE(FolderLock::Acquire(dir, why, &inUse)) << "another process holds it";
  EXPECT_TRUE(inUse);
  holder.Kill();
  EXPECT_TRUE(FolderLock::Acquire(dir, why, &inUse)) << why;
}

}  // namespace
}  // namespace tt
