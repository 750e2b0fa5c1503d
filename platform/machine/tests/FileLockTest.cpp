#include "machine/FileLock.h"

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

class FileLockTest : public ::testing::Test {
 protected:
  TemporaryPrefix prefix_;
  std::filesystem::path lockFile_ = prefix_.Root() / "run" / "test.lock";
};

TEST_F(FileLockTest, ExclusiveHolderExcludesEveryOtherHolderOfTheSameProcess) {
  auto first = FileLock::TryAcquire(lockFile_, LockMode::Exclusive);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Shared).has_value());
  first.reset();
  EXPECT_TRUE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
}

TEST_F(FileLockTest, SharedHoldersCoexistButKeepWritersOut) {
  auto reader = FileLock::TryAcquire(lockFile_, LockMode::Shared);
  ASSERT_TRUE(reader.has_value());
  EXPECT_TRUE(FileLock::TryAcquire(lockFile_, LockMode::Shared).has_value());
  EXPECT_FALSE(FileLock::TryAcquire(lockFile_, LockMode::Exclusive).has_value());
}

}  // namespace
}  // namespace machine
