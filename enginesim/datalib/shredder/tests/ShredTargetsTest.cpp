// Which paths the shredder takes and how it reads its list.

#include "enginesim/shredder/ShredTargets.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace enginesim::shredder {
namespace {

TEST(SplitPathsListTest, CutsAtSemicolonsAndDropsQuotesBlanksAndEmptyEntries) {
  // Five semicolons make six entries; the blank one and the two empty ones at the end are dropped,
  // which leaves three.
  EXPECT_EQ(SplitPathsList(u"C:\\a.txt;\"C:\\b c\\d.txt\"; ;  C:\\e ;;"),
            (std::vector<std::u16string>{u"C:\\a.txt", u"C:\\b c\\d.txt", u"C:\\e"}));
  EXPECT_EQ(SplitPathsList(u""), std::vector<std::u16string>{});
  // Two quotes pass the length test, are stripped and leave an empty entry.
  EXPECT_EQ(SplitPathsList(u"\"\""), std::vector<std::u16string>{});
}

// Puts a link on drive C that leads to a folder on drive D, so a path through it would end on
// another drive than the one it names.
class CheckShredPathTest : public ::testing::Test {
 protected:
  CheckShredPathTest() {
    std::filesystem::create_directories(machine::DriveFolder('c') / "Users/user/Documents");
    std::filesystem::create_directories(machine::DriveFolder('d') / "data");
    std::filesystem::create_directory_symlink(machine::DriveFolder('d') / "data",
                                              machine::DriveFolder('c') / "Users/user/Documents/linked");
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(CheckShredPathTest, TakesPathsOfThePrefixDrivesAndRefusesTheRest) {
  struct Case {
    std::u16string path;
    DWORD status;
    std::u16string normalized;
  };
  const std::vector<Case> cases = {
      {u"C:\\Users\\user\\Documents\\a.txt", ERROR_SUCCESS, u"C:\\Users\\user\\Documents\\a.txt"},
      {u"c:/users/user/Documents/missing", ERROR_SUCCESS, u"C:\\users\\user\\Documents\\missing"},
      {u"D:\\", ERROR_SUCCESS, u"D:\\"},
      {u"C:\\Users\\user\\Documents\\linked", ERROR_SUCCESS, u"C:\\Users\\user\\Documents\\linked"},
      {u"C:\\Users\\user\\Documents\\linked\\x.txt", ERROR_ACCESS_DENIED, u""},
      {u"..\\..\\outside.txt", ERROR_ACCESS_DENIED, u""},
      {u"C:\\Users\\..\\..\\outside.txt", ERROR_ACCESS_DENIED, u""},
      {u"C:\\Users\\user\\. .\\x", ERROR_ACCESS_DENIED, u""},
      {u"C:\\Users\\user\\...\\x", ERROR_ACCESS_DENIED, u""},
      {u"a.txt", ERROR_ACCESS_DENIED, u""},
      {u"C:a.txt", ERROR_ACCESS_DENIED, u""},
      {u"Q:\\a.txt", ERROR_ACCESS_DENIED, u""},
      {u"\\\\?\\C:\\Users\\user\\a.txt", ERROR_ACCESS_DENIED, u""},
      {u"\\\\.\\C:", ERROR_ACCESS_DENIED, u""},
      {u"\\\\server\\share\\a.txt", ERROR_ACCESS_DENIED, u""},
      {u"C:\\", ERROR_ACCESS_DENIED, u""},
      {u"C:\\Users\\a|b", ERROR_ACCESS_DENIED, u""},
  };
  for (const Case& c : cases) {
    // A fresh target for each case, so the empty path expected after a refusal shows that nothing
    // was written to it.
    ShredTarget target;
    // Narrowing character by character is enough here: the paths are plain ASCII and the label
    // only goes into failure messages.
    const std::string label(c.path.begin(), c.path.end());
    EXPECT_EQ(CheckShredPath(c.path, target), c.status) << label;
    EXPECT_EQ(target.windowsPath, c.normalized) << label;
  }
}

TEST_F(CheckShredPathTest, ADriveRootNamesAPrefixDrive) {
  ShredTarget target;
  ASSERT_EQ(CheckDriveRoot(u"d:\\", target), ERROR_SUCCESS);
  EXPECT_EQ(target.windowsPath, u"D:\\");
  EXPECT_EQ(target.host, machine::DriveFolder('d'));
  // In turn: a drive without a folder, a root without its backslash, a path below the root, a
  // device name and an empty text.
  for (const char16_t* root : {u"Q:\\", u"D:", u"D:\\data", u"\\\\.\\D:", u""}) {
    EXPECT_EQ(CheckDriveRoot(root, target), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(HoldsProtectedFolder(u'c')) << "the Windows folder";
  EXPECT_FALSE(HoldsProtectedFolder(u'D'));
}

}  // namespace
}  // namespace enginesim::shredder
