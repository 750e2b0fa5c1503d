/*
 * Checks the lock modes of FileLock against each other inside one process, and how a lock file
 * that cannot be created is reported.
 */
#include "machine/FileLock.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

class FileLockTest : public ::testing::Test {
 protected:
  TemporaryPrefix prefix_;
  // Built from prefix_, which must therefore stay declared first.
  std::filesystem::path lockFile_ = prefix_.Root() / "run" / "test.lock";
};

TEST_F(FileLockTest, ExclusiveHolderExcludesEveryOtherHolderOfTheSameProcess) {
  auto first = FileLock::TryAcquire(lockFile_, LockMode::Exclusive);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Shared).has_value());
  // Dropping the holder frees the lock, which the next attempt proves.
  first.reset();
  EXPECT_TRUE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
}

TEST_F(FileLockTest, SharedHoldersCoexistButKeepWritersOut) {
  auto reader = FileLock::TryAcquire(lockFile_, LockMode::Shared);
  ASSERT_TRUE(reader.has_value());
  // This second reader is a temporary released at the end of the statement, so the exclusive
  // attempt below is refused because of `reader` alone.
  EXPECT_TRUE(FileLock::TryAcquire(lockFile_, LockMode::Shared).has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
}

TEST_F(FileLockTest, ALockFileThatCannotBeMadeAnswersItsErrorInsteadOfThrowing) {
  // The "missing" folder is never created, so opening the file inside it fails with ENOENT.
  const std::filesystem::path nowhere = prefix_.Root() / "missing" / "test.lock";
  int error = 0;
  EXPECT_FALSE(FileLock::Acquire(nowhere, LockMode::Exclusive, error).has_value());
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(FileLock::TryAcquire(nowhere, LockMode::Shared).has_value());
  EXPECT_TRUE(FileLock::Acquire(lockFile_, LockMode::Exclusive, error).has_value());
  // `error` still held ENOENT from the first call, so this shows that success resets it.
  EXPECT_EQ(error, 0);
}

}  // namespace
}  // namespace machine
