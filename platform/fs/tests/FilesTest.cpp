/*
 * Checks opening, reading, writing, locking, sharing and closing of files through the Windows
 * calls, with the results compared against the host's own view of the same files. The fixture
 * provides one folder and a helper that opens files with read and write sharing and closes them at
 * the end. Tests that need other share modes or security attributes call CreateFileW directly and
 * close their handles themselves. Expected outcomes cover both the result and the last error,
 * since some calls set an error code even on success.
 */
#include "fs/Files.h"

#include <fstream>
#include <sstream>
#include <tuple>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/WriteBudget.h"
#include "machine/TemporaryPrefix.h"

namespace {

// Owns the handles that Open returns. A test that closes one of them early must also take it out
// of handles_, or the destructor would close it a second time.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { std::filesystem::create_directories(folder_); }
  // Runs before the members are destroyed, so the files are closed while the prefix still exists.
  ~FilesTest() override {
    for (HANDLE handle : handles_) {
      CloseHandle(handle);
    }
  }

  // Shares reading and writing, so that several handles of one test can be open on the same file.
  // Failed opens are not recorded.
  HANDLE Open(const char16_t* path, DWORD access, DWORD disposition, DWORD flags = 0) {
    HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handles_.push_back(handle);
    }
    return handle;
  }

  // Reads through the host in binary mode, bypassing the calls under test. A missing file gives an
  // empty string.
  std::string HostText(const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  machine::TemporaryPrefix prefix_;
  // Depends on prefix_ being declared first. The mixed case lets tests reach the folder by another
  // spelling.
  std::filesystem::path folder_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "defs";
  std::vector<HANDLE> handles_;
};

TEST_F(FilesTest, AWriteBudgetWritesWhatFitsThenFailsAsAFullDisk) {
  HANDLE file = Open(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\full.bin", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  {
    // Lives in its own scope, so the limit is lifted before the last write.
    const fs::WriteBudget diskFull(6);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    // 3 of the 6 bytes are spent, so "def" is still written and counted although the call fails.
    EXPECT_FALSE(WriteFile(file, "defghi", 6, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 3u);
    // Nothing is left, so even one byte fails, and the count is reset to 0 instead of keeping the
    // earlier 3.
    EXPECT_FALSE(WriteFile(file, "j", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
  }
  EXPECT_TRUE(WriteFile(file, "k", 1, &written, nullptr));
  // The file pointer moved past the partial write: "abc" and "def" are followed by "k", with "ghi"
  // and "j" lost.
  EXPECT_EQ(HostText("full.bin"), "abcdefk");
}

// The volume serial number and the two index halves together identify a file, so two handles on
// one file must agree in all three.
TEST_F(FilesTest, TheFileIndexNamesOneFileWhateverPathReachedIt) {
  HANDLE first = Open(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\a.ini", GENERIC_WRITE, CREATE_ALWAYS);
  // Differs from the first path in case and in its slashes, but opens the existing file.
  HANDLE again = Open(u"c:/program files/zemro software/zemro/defs/A.INI", GENERIC_READ, OPEN_EXISTING);
  HANDLE other = Open(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\b.ini", GENERIC_WRITE, CREATE_ALWAYS);
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION same;
  BY_HANDLE_FILE_INFORMATION different;
  ASSERT_TRUE(GetFileInformationByHandle(first, &one));
  ASSERT_TRUE(GetFileInformationByHandle(again, &same));
  ASSERT_TRUE(GetFileInformationByHandle(other, &different));
  EXPECT_EQ(std::tie(one.dwVolumeSerialNumber, one.nFileIndexHigh, one.nFileIndexLow),
            std::tie(same.dwVolumeSerialNumber, same.nFileIndexHigh, same.nFileIndexLow));
  // The volume is left out because both files lie on the same one; the index alone has to differ.
  EXPECT_NE(std::tie(one.nFileIndexHigh, one.nFileIndexLow),
            std::tie(different.nFileIndexHigh, different.nFileIndexLow));
  EXPECT_EQ(one.nNumberOfLinks, 1u);
  EXPECT_FALSE(GetFileInformationByHandle(nullptr, &one));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, TwoSpellingsOfOnePathReachTheSameFile) {
  HANDLE writer = Open(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\x.ini", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, "[Common]", 8, &written, nullptr));
  EXPECT_EQ(written, 8u);

  // The writer is still open here, so what it wrote must be visible to a second handle without
  // closing or flushing.
  HANDLE reader = Open(u"c:/program files/zemro software/zemro/DEFS/X.INI", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader, buffer, sizeof buffer, &read, nullptr));
  // The buffer has 16 bytes and the file 8, so the read succeeds with the shorter count.
  EXPECT_EQ(std::string(buffer, read), "[Common]");
  EXPECT_EQ(HostText("x.ini"), "[Common]");
}

// One row of the table below. The name becomes part of the test's name, and contentAfter is
// compared only when the open succeeds.
struct DispositionCase {
  const char* name;
  bool fileExists;
  const char16_t* path;
  DWORD disposition;
  bool succeeds;
  DWORD lastError;
  std::string contentAfter;
};

class DispositionTest : public FilesTest, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(DispositionTest, OpensCreatesOrFailsAsAtHome) {
  if (GetParam().fileExists) {
    // The known content shows afterwards whether the open kept or emptied the file.
    std::ofstream(folder_ / "f.txt") << "old";
  }
  HANDLE handle = Open(GetParam().path, GENERIC_READ | GENERIC_WRITE, GetParam().disposition);
  EXPECT_EQ(handle != INVALID_HANDLE_VALUE, GetParam().succeeds);
  // Checked after successful opens too: a new file must leave ERROR_SUCCESS, while CREATE_ALWAYS
  // and OPEN_ALWAYS report ERROR_ALREADY_EXISTS for a file that was there.
  EXPECT_EQ(GetLastError(), GetParam().lastError);
  if (GetParam().succeeds) {
    EXPECT_EQ(HostText("f.txt"), GetParam().contentAfter);
  }
}

const char16_t kFile[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\f.txt";

// CREATE_ALWAYS and TRUNCATE_EXISTING both empty the file, but only the first reports that it
// existed. OPEN_ALWAYS keeps "old" and still cannot make a missing folder. Opening a folder as a
// file is denied, and 9 lies beyond the known dispositions, which end at 5.
INSTANTIATE_TEST_SUITE_P(
    Dispositions, DispositionTest,
    ::testing::Values(
        DispositionCase{"CreateNewOnExisting", true, kFile, CREATE_NEW, false, ERROR_FILE_EXISTS, ""},
        DispositionCase{"CreateNewOnMissing", false, kFile, CREATE_NEW, true, ERROR_SUCCESS, ""},
        DispositionCase{"CreateAlwaysOnExisting", true, kFile, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        DispositionCase{"OpenAlwaysOnExisting", true, kFile, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        DispositionCase{"OpenAlwaysOnMissing", false, kFile, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        DispositionCase{"OpenExistingOnMissing", false, kFile, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
        DispositionCase{"TruncateExisting", true, kFile, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        DispositionCase{"MissingFolder", false, u"C:\\Absent\\f.txt", OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND, ""},
        DispositionCase{"Folder", false, u"C:\\Program Files", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, ""},
        DispositionCase{"NetworkPath", false, u"\\\\server\\share\\f.txt", OPEN_EXISTING, false, ERROR_BAD_PATHNAME,
                        ""},
        DispositionCase{"UnknownDisposition", false, kFile, 9, false, ERROR_INVALID_PARAMETER, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, PointerSizeAndEndOfFile) {
  HANDLE file = Open(kFile, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
  // Moves back from 10 to 4, the position at which SetEndOfFile then cuts the file.
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(file));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 4);
  // The pointer stands at 4, so going back 5 would reach -1. The seek fails instead of stopping at
  // the start.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

  OVERLAPPED at2;
  // The offset in the structure decides where the read starts, not the file pointer, which stands
  // at the end of the file.
  at2.Offset = 2;
  char buffer[8] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, &at2));
  // From offset 2 of "0123" only two bytes remain, although 8 were asked for.
  EXPECT_EQ(std::string(buffer, read), "23");
  EXPECT_EQ(HostText("f.txt"), "0123");
}

// The file exists and could be written on the host, so the refusal comes from the access the
// handle was opened with.
TEST_F(FilesTest, AccessNotAskedForIsDenied) {
  std::ofstream(folder_ / "f.txt") << "text";
  HANDLE reader = Open(kFile, GENERIC_READ, OPEN_EXISTING);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The unknown handle is reported even with a null buffer and a length of 0.
  EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x999)), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Walks two handles through the lock rules: exclusive shuts out shared, shared goes with shared,
// and closing a handle gives up its locks.
TEST_F(FilesTest, ByteRangeLocksExcludeOtherHandlesUntilClosed) {
  HANDLE first = Open(kFile, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  HANDLE second = Open(kFile, GENERIC_READ, OPEN_EXISTING);
  OVERLAPPED start;
  // The range starts at offset 0 and is 0xFFFFFFFF bytes long; the unlock calls have to name the
  // same range.
  ASSERT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, 0xFFFFFFFF, 0, &start));
  // Without the exclusive flag a shared lock is asked for. LOCKFILE_FAIL_IMMEDIATELY makes the
  // conflict an error; without it the call would wait and hang the test.
  EXPECT_FALSE(LockFileEx(second, LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0, &start));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);

  ASSERT_TRUE(UnlockFileEx(first, 0, 0xFFFFFFFF, 0, &start));
  // Now a shared lock, so the second handle can hold one beside it.
  ASSERT_TRUE(LockFileEx(first, 0, 0, 0xFFFFFFFF, 0, &start));
  EXPECT_TRUE(LockFileEx(second, LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0, &start));
  // Needed before the next step: the exclusive request below does not fail at once, so it would
  // wait for this lock.
  EXPECT_TRUE(UnlockFileEx(second, 0, 0xFFFFFFFF, 0, &start));

  ASSERT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, 0xFFFFFFFF, 0, &start));
  ASSERT_TRUE(CloseHandle(first));
  // The first handle opened is the first entry; it is closed already and must not be closed again
  // by the fixture.
  handles_.erase(handles_.begin());
  // No unlock was called for the first handle, so its exclusive lock must have ended with the
  // close.
  EXPECT_TRUE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0, &start));
}

TEST_F(FilesTest, DeleteOnCloseRemovesTheFile) {
  HANDLE file = Open(kFile, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The flag acts at closing time, so the file is there while the handle is open.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "f.txt"));
  CloseHandle(file);
  // The file's handle was the sole entry and is closed by now.
  handles_.clear();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "f.txt"));
}

// Compares the permission bits of new files made with the owner-only descriptor, with plain
// attributes and with none.
TEST_F(FilesTest, TheOwnerOnlyDescriptorMakesANewFileItsUsersAlone) {
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  SECURITY_ATTRIBUTES plain;
  struct Case {
    const char* name;
    LPSECURITY_ATTRIBUTES security;
    DWORD attributes;
    mode_t mode;
  };
  // The descriptor removes the bits of group and others, and the read-only attribute removes the
  // owner's write bit as well, taking 0600 to 0400. Attributes without a descriptor give the same
  // mode as null.
  const Case cases[] = {
      {"private.txt", &ownerOnly, 0, 0600},
      {"private-readonly.txt", &ownerOnly, FILE_ATTRIBUTE_READONLY, 0400},
      {"plain.txt", &plain, 0, 0644},
      {"none.txt", nullptr, 0, 0644},
  };
  for (const Case& c : cases) {
    // Widens the name unit by unit, which is right because the names are plain ASCII.
    const std::u16string path = u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\" +
                                std::u16string(c.name, c.name + std::char_traits<char>::length(c.name));
    // The read-only attribute does not stop the creating handle from being opened for writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, c.security, CREATE_NEW, c.attributes, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.name;
    CloseHandle(file);
    struct stat status {};
    // Asks the host directly, since the permission bits are not part of what the Windows calls
    // report.
    ASSERT_EQ(::stat((folder_ / c.name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode) << c.name;
  }
  // An existing file keeps its mode.
  HANDLE again = Open(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\none.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  struct stat status {};
  ASSERT_EQ(::stat((folder_ / "none.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

}  // namespace

// The access and sharing of a handle already open, those of a second open, and whether the second
// succeeds.
struct ShareCase {
  DWORD firstAccess;
  DWORD firstShare;
  DWORD secondAccess;
  DWORD secondShare;
  bool opens;
};

TEST_F(FilesTest, AnOpenMustShareWhatOpenHandlesUseAndTheyMustShareWhatItUses) {
  // The first row fails because the first handle does not share writing, the fourth because the
  // newcomer does not share the writing already going on. In the third, the newcomer need not
  // share writing, since the first handle only reads. The last two rows ask for attributes alone,
  // so even a share mode of 0 conflicts with nothing.
  const ShareCase cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {FILE_READ_ATTRIBUTES, 0, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_READ_ATTRIBUTES, 0, true},
  };
  std::ofstream(folder_ / "shared.exe") << "MZ";
  for (const ShareCase& row : cases) {
    // Opened without the fixture's helper, which fixes the share mode. Both handles are closed
    // within the row, so no claim carries over to the next.
    HANDLE first = CreateFileW(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\shared.exe", row.firstAccess,
                               row.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Another spelling of the path names the same file.
    HANDLE second = CreateFileW(u"c:/program files/zemro software/zemro/DEFS/SHARED.EXE", row.secondAccess,
                                row.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, row.opens) << row.firstAccess << " " << row.secondAccess;
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
  }
}

// CREATE_ALWAYS would empty the file, so the sharing check has to come before anything is
// truncated.
TEST_F(FilesTest, ARefusedOpenLeavesTheFileAndClosingTheDenyingHandleLetsWritersIn) {
  const char16_t* path = u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\setup.exe";
  std::ofstream(folder_ / "setup.exe") << "installer";
  HANDLE holder = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The refused open must have left the content whole.
  EXPECT_EQ(HostText("setup.exe"), "installer");

  CloseHandle(holder);
  // The same access and disposition as the refused open, now allowed because the holder's claim
  // went with its handle.
  HANDLE writer = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
}
