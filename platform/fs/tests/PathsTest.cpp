/*
 * Checks the folder, path and environment calls against fixed C: paths, which the fixture's prefix
 * maps to a host folder under drive_c. Several tests look at a directory from both sides, through
 * the Windows call and through std::filesystem. Returned lengths mostly follow one rule: text that
 * fits is counted without its terminator, while a short buffer gives the size needed with it.
 * ExpandEnvironmentStringsW differs and counts the terminator in both cases.
 */
#include "fs/Paths.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Environment.h"
#include "fs/KnownFolders.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  // The current directory belongs to the process and would carry over into later tests. This body
  // runs before prefix_ is destroyed, so the directory is left while the prefix is still alive.
  ~PathsTest() override { machine::SetCurrentDirectory(u"C:\\"); }

  machine::TemporaryPrefix prefix_;
};

TEST_F(PathsTest, TheTemporaryFolderExistsInThePrefix) {
  char16_t path[MAX_PATH];
  const std::u16string expected = u"C:\\Users\\user\\AppData\\Local\\Temp\\";
  EXPECT_EQ(GetTempPathW(MAX_PATH, path), expected.size());
  EXPECT_EQ(std::u16string(path), expected);
  // Four units cannot hold the 33 characters, so the answer is 34, the size to allocate.
  EXPECT_EQ(GetTempPathW(4, path), expected.size() + 1);
  EXPECT_TRUE(
      std::filesystem::is_directory(prefix_.Root() / "drive_c" / "Users" / "user" / "AppData" / "Local" / "Temp"));

  char16_t name[MAX_PATH];
  // A number of 0 makes the call pick one and create the file, so its attributes can be read. The
  // picked number becomes part of the name, hence the comparison below stops after the prefix
  // letters.
  const UINT number = GetTempFileNameW(expected.c_str(), u"zmx", 0, name);
  EXPECT_NE(number, 0u);
  EXPECT_NE(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(std::u16string(name).substr(0, expected.size() + 3), expected + u"zmx");
}

TEST_F(PathsTest, TheWindowsAndSystemFoldersAreAnsweredWithoutATrailingBackslash) {
  struct Case {
    UINT (*query)(LPWSTR, UINT);
    std::u16string folder;
  };
  const Case cases[] = {{&GetWindowsDirectoryW, u"C:\\Windows"}, {&GetSystemDirectoryW, u"C:\\Windows\\system32"}};
  for (const Case& c : cases) {
    char16_t path[MAX_PATH] = u"untouched";
    EXPECT_EQ(c.query(path, MAX_PATH), c.folder.size());
    EXPECT_EQ(std::u16string(path), c.folder);
    char16_t small[MAX_PATH] = u"abc";
    // C:\Windows has 10 characters: a size of 10 leaves out the terminator, so the answer is 11
    // and the buffer keeps its old text.
    EXPECT_EQ(c.query(small, static_cast<UINT>(c.folder.size())), c.folder.size() + 1) << "no room for the terminator";
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_EQ(c.query(nullptr, 0), c.folder.size() + 1);
  }
}

TEST_F(PathsTest, KnownFoldersLieInThePrefix) {
  char16_t path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\ProgramData");
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\user\\AppData\\Roaming");
  EXPECT_TRUE(std::filesystem::is_directory(prefix_.Root() / "drive_c" / "Users" / "user" / "AppData" / "Roaming"));
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_NETWORK, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::u16string(path), u"C:\\Program Files");
}

TEST_F(PathsTest, RelativePathsFollowTheCurrentDirectory) {
  std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Work");
  // The lower-case path is accepted, yet the folder is reported back as it is spelled on disk,
  // with an upper-case drive letter.
  EXPECT_TRUE(SetCurrentDirectoryW(u"c:\\work"));
  char16_t path[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, path), 7u);
  EXPECT_EQ(std::u16string(path), u"C:\\Work");
  LPWSTR filePart = nullptr;
  // From C:\Work the two dots lead to C:\, and the rest gives C:\Work\a.txt, 13 characters.
  // filePart is set to the last component.
  EXPECT_EQ(GetFullPathNameW(u"..\\Work\\a.txt", MAX_PATH, path, &filePart), 13u);
  EXPECT_EQ(std::u16string(path), u"C:\\Work\\a.txt");
  EXPECT_EQ(std::u16string(filePart), u"a.txt");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Absent"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

struct ExpandCase {
  std::u16string source;
  std::u16string expanded;
};

class ExpandTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTest, ReplacesKnownVariablesOnly) {
  char16_t buffer[256];
  EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().source.c_str(), buffer, 256), GetParam().expanded.size() + 1);
  EXPECT_EQ(std::u16string(buffer), GetParam().expanded);
  // Room for one unit still gives the full count, so a caller can size its buffer from a first
  // short call.
  EXPECT_EQ(ExpandEnvironmentStringsW(GetParam().source.c_str(), buffer, 1), GetParam().expanded.size() + 1);
}

// Names match in either case, and unknown names or a lone percent sign stay as written. In
// %%windir% the first sign is literal and the second opens the name. TEMP has no trailing
// backslash, unlike the answer of GetTempPathW.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExpandTest,
    ::testing::Values(ExpandCase{u"%ProgramFiles%\\x", u"C:\\Program Files\\x"},
                      ExpandCase{u"%systemroot%;%TEMP%", u"C:\\Windows;C:\\Users\\user\\AppData\\Local\\Temp"},
                      ExpandCase{u"%Unknown%\\x", u"%Unknown%\\x"}, ExpandCase{u"100% sure", u"100% sure"},
                      ExpandCase{u"%%windir%", u"%C:\\Windows"}, ExpandCase{u"", u""}));

TEST(EnvironmentTest, VariablesCanBeSetReadAndRemoved) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"ZmTestVariable", u"value"));
  char16_t buffer[16];
  EXPECT_EQ(GetEnvironmentVariableW(u"ZMTESTVARIABLE", buffer, 16), 5u);
  EXPECT_EQ(std::u16string(buffer), u"value");
  // The value needs 5 units and a terminator, so a buffer of 3 gives 6.
  EXPECT_EQ(GetEnvironmentVariableW(u"ZmTestVariable", buffer, 3), 6u);
  ASSERT_TRUE(SetEnvironmentVariableW(u"ZmTestVariable", nullptr));
  // An empty value would also give a length of 0; the error code is what tells that the variable
  // is gone.
  EXPECT_EQ(GetEnvironmentVariableW(u"ZmTestVariable", buffer, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

}  // namespace
