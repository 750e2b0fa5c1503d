/*
 * Checks searching, attributes, making, moving, copying and deleting of files and folders through
 * the Windows calls. The fixture lays out a small folder with the host's own file functions, so
 * the calls under test meet files they did not create. Results are then compared both through
 * those calls and directly on the host. The last test adds a list of protected folders and
 * switches the process between standard and elevated.
 */
#include "fs/Directories.h"

#include <fstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "machine/TemporaryPrefix.h"
#include "win32/ProcessToken.h"

namespace {

// Gives each test a fresh prefix holding one folder and three files, with names in mixed case.
class DirectoriesTest : public ::testing::Test {
 protected:
  DirectoriesTest() {
    // Creates the parent folders too, so it must come before the files.
    std::filesystem::create_directories(data_ / "Logs");
    std::ofstream(data_ / "setup.ini") << "[Common]";
    std::ofstream(data_ / "Stats.ini") << "[Stats]\n";
    std::ofstream(data_ / "servers.def") << "x";
  }

  // Runs a whole search and returns the names in the order found, folders marked with "/". A
  // search that cannot start gives a single "<error N>" entry, so failures compare like ordinary
  // results.
  std::vector<std::string> Find(const char16_t* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) {
      names.push_back("<error " + std::to_string(GetLastError()) + ">");
      return names;
    }
    // The first call has already filled in an entry, so the loop body runs before FindNextFileW is
    // asked for another.
    do {
      names.push_back(crt::Utf16ToUtf8(data.cFileName) +
                      ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileW(search, &data));
    // Tells a search that ran to its end from one that broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  // Must stay before data_, whose initializer asks it for the root.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path data_ = prefix_.Root() / "drive_c" / "ProgramData" / "Zemro";
};

TEST_F(DirectoriesTest, SearchesMatchPatternsWithoutRegardToCase) {
  using Names = std::vector<std::string>;
  // The order ignores case as well: "setup.ini" precedes "Stats.ini", although a plain comparison
  // of units would put the capital S first.
  EXPECT_EQ(Find(u"C:\\ProgramData\\Zemro\\*"), (Names{"./", "../", "Logs/", "servers.def", "setup.ini", "Stats.ini"}));
  EXPECT_EQ(Find(u"c:\\programdata\\zemro\\*.INI"), (Names{"setup.ini", "Stats.ini"}));
  EXPECT_EQ(Find(u"C:\\ProgramData\\Zemro\\s?tup.*"), (Names{"setup.ini"}));
  EXPECT_EQ(Find(u"C:\\ProgramData\\Zemro\\STATS.INI"), (Names{"Stats.ini"}));
  // An existing folder without a match gives error 2, file not found, while a missing folder below
  // gives error 3, path not found.
  EXPECT_EQ(Find(u"C:\\ProgramData\\Zemro\\*.exe"), (Names{"<error 2>"}));
  EXPECT_EQ(Find(u"C:\\Absent\\*"), (Names{"<error 3>"}));
}

TEST_F(DirectoriesTest, AttributesTellFoldersFromFiles) {
  // The host folder is "Logs"; the lower-case spelling has to reach it.
  EXPECT_EQ(GetFileAttributesW(u"C:\\ProgramData\\Zemro\\logs") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"C:\\ProgramData\\Zemro\\setup.ini") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW(u"C:\\ProgramData\\Zemro\\absent.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The folder itself is missing here, which is reported differently from a missing file in an
  // existing folder.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Absent\\absent.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(SetFileAttributesW(u"C:\\ProgramData\\Zemro\\setup.ini", FILE_ATTRIBUTE_READONLY));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\ProgramData\\Zemro\\setup.ini", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  // "[Common]" is 8 bytes long; changing the attributes must leave the size alone.
  EXPECT_EQ(data.nFileSizeLow, 8u);
}

TEST_F(DirectoriesTest, FoldersAreMadeAndRemovedAsAtHome) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\ProgramData\\Zemro\\New", nullptr));
  // Differs from the folder just made in case alone, so it counts as the same name.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\ProgramData\\Zemro\\NEW", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\ProgramData\\Absent\\New", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // The folder still holds Logs and the three files.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\ProgramData\\Zemro"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\ProgramData\\Zemro\\New"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "New"));
}

// The two folders differ only in the security attributes passed, so the descriptor accounts for
// the difference in their permission bits.
TEST_F(DirectoriesTest, AFolderForItsUserAloneIsMadeWithoutAccessForOthers) {
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  ASSERT_TRUE(CreateDirectoryW(u"C:\\ProgramData\\Zemro\\Mine", &ownerOnly));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\ProgramData\\Zemro\\Shared", nullptr));
  const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  EXPECT_EQ(std::filesystem::status(data_ / "Mine").permissions() & others, std::filesystem::perms::none);
  // The ordinary folder needs at least one group or other bit; which ones is left open.
  EXPECT_NE(std::filesystem::status(data_ / "Shared").permissions() & others, std::filesystem::perms::none);
}

TEST_F(DirectoriesTest, MovesCopiesAndDeletesKeepTargetsUnlessAsked) {
  // Flags of 0 forbid replacing, and setup.ini must survive the refusal because the next call
  // moves it.
  EXPECT_FALSE(MoveFileExW(u"C:\\ProgramData\\Zemro\\setup.ini", u"C:\\ProgramData\\Zemro\\Stats.ini", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The target is spelled in another case, yet the existing Stats.ini is replaced and no second
  // file appears beside it.
  EXPECT_TRUE(MoveFileExW(u"C:\\ProgramData\\Zemro\\setup.ini", u"C:\\ProgramData\\Zemro\\stats.INI",
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(std::filesystem::exists(data_ / "setup.ini"));
  EXPECT_EQ(std::filesystem::file_size(data_ / "Stats.ini"), 8u);

  // TRUE means fail if the target exists. A refused copy reports ERROR_FILE_EXISTS where the
  // refused move above reports ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFileW(u"C:\\ProgramData\\Zemro\\Stats.ini", u"C:\\ProgramData\\Zemro\\servers.def", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"C:\\ProgramData\\Zemro\\Stats.ini", u"C:\\ProgramData\\Zemro\\servers.def", FALSE));
  // The file held the single byte "x" before, so 8 bytes show that the copy replaced it.
  EXPECT_EQ(std::filesystem::file_size(data_ / "servers.def"), 8u);

  EXPECT_TRUE(DeleteFileW(u"C:\\ProgramData\\Zemro\\SERVERS.DEF"));
  // The first call removed the file, so the same name in another case finds nothing.
  EXPECT_FALSE(DeleteFileW(u"C:\\ProgramData\\Zemro\\servers.def"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Folders are refused here; RemoveDirectoryW is the call for them.
  EXPECT_FALSE(DeleteFileW(u"C:\\ProgramData\\Zemro\\Logs"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace

namespace {

// A folder the prefix reserves for administrators takes no new or changed file from a standard user's process, as
// User Account Control refuses it at home; an elevated process writes there, and reading stays open to everyone.
TEST_F(DirectoriesTest, AFolderForAdministratorsTakesWritesOnlyFromAnElevatedProcess) {
  std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Protected" / "Sub");
  // The list has one folder per line. The protected one comes second, so reading just the first
  // line would fail this test.
  std::ofstream(prefix_.Root() / "admin-folders") << "C:\\Elsewhere\r\nC:\\Protected\r\n";
  // Written with the host's functions, which the rule for administrators does not touch.
  std::ofstream(prefix_.Root() / "drive_c" / "Protected" / "kept.txt") << "kept";
  // Reduces an attempt to create a file to its error code, with ERROR_SUCCESS for a file that was
  // made.
  const auto create = [](const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Taken before CloseHandle, which may change the last error.
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    CloseHandle(file);
    return error;
  };
  EXPECT_EQ(create(u"C:\\Protected\\new.txt"), ERROR_ACCESS_DENIED);
  // The rule reaches folders below the listed one.
  EXPECT_EQ(create(u"C:\\Protected\\Sub\\new.txt"), ERROR_ACCESS_DENIED);
  // Opening an existing file for writing is refused as well, not just creating one.
  EXPECT_EQ(CreateFileW(u"C:\\Protected\\kept.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  const HANDLE reader = CreateFileW(u"C:\\Protected\\kept.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_EQ(create(u"C:\\ProgramData\\Zemro\\new.txt"), ERROR_SUCCESS);
  // A move into the folder counts as a write there, although its source lies outside.
  EXPECT_FALSE(MoveFileExW(u"C:\\ProgramData\\Zemro\\new.txt", u"C:\\Protected\\moved.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // Holds to the end of the test, so the calls below run as an elevated administrator.
  const win32::ScopedProcessTokenFacts elevated({.elevated = true, .administrator = true});
  EXPECT_EQ(create(u"C:\\Protected\\new.txt"), ERROR_SUCCESS);
  // Relies on the refused move above having left new.txt where it was.
  EXPECT_TRUE(MoveFileExW(u"C:\\ProgramData\\Zemro\\new.txt", u"C:\\Protected\\moved.txt", 0));
}

}  // namespace
