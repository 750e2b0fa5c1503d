/*
 * Follows a temporary prefix from installation to removal, both through its destructor and through
 * RemoveOwnTemporaryPrefix, including a forked child that must leave its parent's folder in place.
 */
#include "machine/Prefix.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

TEST(PrefixTest, TemporaryPrefixIsInstalledThenRemoved) {
  // Declared outside the block so that the path can still be checked after the prefix is
  // destroyed.
  std::filesystem::path root;
  {
    TemporaryPrefix prefix;
    root = prefix.Root();
    EXPECT_EQ(PrefixRoot(), root);
    EXPECT_TRUE(std::filesystem::is_directory(DriveFolder('C')));
    EXPECT_EQ(DriveFolder('C'), root / "drive_c");
    EXPECT_TRUE(std::filesystem::is_directory(RegistryFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(RunFolder()));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_NE(PrefixRoot(), root);
}

TEST(PrefixTest, TwoTemporaryPrefixesNeverShareAFolder) {
  TemporaryPrefix first;
  TemporaryPrefix second;
  EXPECT_NE(first.Root(), second.Root());
}

// A process ending without unwinding takes its own prefix along, and never its parent's.
TEST(PrefixTest, OnlyTheMakersOwnPrefixGoesWithoutUnwinding) {
  TemporaryPrefix prefix;
  const pid_t child = ::fork();
  if (child == 0) {
    RemoveOwnTemporaryPrefix();
    // _exit skips destructors; returning normally would run the child's copy of `prefix` and
    // delete the parent's folder. The exit status carries the result back, 0 meaning the folder
    // survived.
    _exit(std::filesystem::exists(prefix.Root()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a forked child leaves its parent's prefix";
  EXPECT_TRUE(std::filesystem::exists(prefix.Root()));

  // The same call in the making process does delete the folder, though `prefix` is still alive.
  RemoveOwnTemporaryPrefix();
  EXPECT_FALSE(std::filesystem::exists(prefix.Root()));
}

}  // namespace
}  // namespace machine
