#include "machine/Prefix.h"

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

TEST(PrefixTest, TemporaryPrefixIsInstalledThenRemoved) {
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

}  // namespace
}  // namespace machine
