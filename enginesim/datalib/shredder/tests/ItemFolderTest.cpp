// The folder walk each shredded item is reached by, both ways the kernel allows: a link anywhere on the way stops
// it, and a plain way reaches the item by its name.

#include "ItemFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace enginesim::shredder {
namespace {

// Each test runs once per walk. The folder outside the drive holds a b.txt too, so a walk that
// followed the link would find a file there and succeed instead of failing for want of one.
class ItemFolderTest : public ::testing::TestWithParam<ItemFolder::Walk> {
 protected:
  ItemFolderTest() {
    std::filesystem::create_directories(drive_ / "data" / "sub");
    std::ofstream(drive_ / "data" / "sub" / "b.txt") << "b";
    std::filesystem::create_directories(outside_);
    std::ofstream(outside_ / "b.txt") << "outside";
    std::filesystem::create_directory_symlink(outside_, drive_ / "data" / "linked");
  }
  // The outside folder lies beside the prefix root, not in it, so it is removed here, without
  // throwing from a destructor.
  ~ItemFolderTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(outside_, ignored);
  }

  // Answers the error of opening the folder first, and only then that of asking for the item's
  // status.
  DWORD StatusOf(const std::u16string& windowsPath, const std::filesystem::path& host, struct stat& status) const {
    DWORD error = ERROR_SUCCESS;
    const ItemFolder folder = ItemFolder::Open(windowsPath, host, error, GetParam());
    return error != ERROR_SUCCESS ? error : folder.Status(status);
  }

  // Declared first because the initializer of outside_ reads its root.
  machine::TemporaryPrefix prefix_;
  const std::filesystem::path drive_ = machine::DriveFolder('d');
  const std::filesystem::path outside_ = prefix_.Root().parent_path() / (prefix_.Root().filename().string() + "-out");
};

TEST_P(ItemFolderTest, ALinkOnTheWayStopsTheItemAndAPlainWayReachesIt) {
  struct stat status {};
  EXPECT_EQ(StatusOf(u"D:\\data\\sub\\b.txt", drive_ / "data" / "sub" / "b.txt", status), ERROR_SUCCESS);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(StatusOf(u"D:\\data\\linked\\b.txt", drive_ / "data" / "linked" / "b.txt", status), ERROR_ACCESS_DENIED);
  // The same link that stopped the walk one line above is fine here, because it is the last part.
  EXPECT_EQ(StatusOf(u"D:\\data\\linked", drive_ / "data" / "linked", status), ERROR_SUCCESS);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the last part is the item itself, never followed";
  // The Windows path looks harmless; the host path beside it is what lies outside the drive's
  // folder.
  EXPECT_EQ(StatusOf(u"D:\\elsewhere.txt", outside_ / "b.txt", status), ERROR_ACCESS_DENIED)
      << "an item outside its drive";
}

INSTANTIATE_TEST_SUITE_P(Walks, ItemFolderTest,
                         ::testing::Values(ItemFolder::Walk::kBeneath, ItemFolder::Walk::kStepByStep),
                         [](const auto& info) {
                           return std::string(info.param == ItemFolder::Walk::kBeneath ? "Beneath" : "StepByStep");
                         });

}  // namespace
}  // namespace enginesim::shredder
