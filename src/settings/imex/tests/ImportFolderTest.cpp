/*
 * Tests the import folder on a temporary prefix, mapping its Windows path back to the host to look
 * at the real directory. Covered are distinct names, owner-only access, and removal both by a
 * second Create and by the destructor.
 */
#include "settings/imex/ImportFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/WinTypes.h"
#include "fs/Paths.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

namespace fs = std::filesystem;

class ImportFolderTest : public ::testing::Test {
 protected:
  // Uses EXPECT_EQ because the ASSERT macros cannot be used in a function that returns a value.
  static fs::path Host(const std::u16string& windowsPath) {
    fs::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  static std::u16string Temp() {
    std::vector<WCHAR> buffer(261);
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    return std::u16string(buffer.data(), length);
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ImportFolderTest, EachImportGetsAFreshFolderOfTheUsersOwnUnderTheTemporaryFolder) {
  settings::ImportFolder first;
  settings::ImportFolder second;
  ASSERT_TRUE(first.Create());
  // Made while the first still exists, so both folders must live side by side under different
  // names.
  ASSERT_TRUE(second.Create());
  EXPECT_NE(first.WindowsPath(), second.WindowsPath());
  for (const settings::ImportFolder* folder : {&first, &second}) {
    const std::u16string& path = folder->WindowsPath();
    // rfind with position 0 looks at the start alone, so a result of 0 means the path begins with
    // this text.
    ASSERT_EQ(path.rfind(Temp() + u"Zemro.Import", 0), 0u);
    EXPECT_EQ(path.back(), u'\\');
    const fs::path host = Host(path);
    ASSERT_TRUE(fs::is_directory(host));
    EXPECT_EQ(fs::status(host).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

TEST_F(ImportFolderTest, TheFolderGoesWithItsContent) {
  fs::path host;
  {
    settings::ImportFolder folder;
    ASSERT_TRUE(folder.Create());
    host = Host(folder.WindowsPath());
    fs::create_directories(host / "inner");
    std::ofstream(host / "inner" / "settings.txt") << "x";
    // Kept apart because host is overwritten with the second folder's path below.
    const fs::path firstHost = host;
    ASSERT_TRUE(folder.Create());
    EXPECT_FALSE(fs::exists(firstHost)) << "making another drops the one before";
    host = Host(folder.WindowsPath());
    std::ofstream(host / "settings.txt") << "y";
  }
  // The inner scope has ended, so the destructor has run on a folder that still held a file.
  EXPECT_FALSE(fs::exists(host));
  // Nothing may be left of the first folder either, nested file included.
  EXPECT_TRUE(fs::is_empty(Host(Temp())));
}

}  // namespace
