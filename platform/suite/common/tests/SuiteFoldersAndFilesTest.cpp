/*
 * Checks the suite's folder lookup, file wrappers, path cleaning, locks, clock conversions and
 * process trust. InstalledPrefixTest writes an installation into the registry of a temporary
 * prefix and sets the program path; the folder calls then answer from those values, and files land
 * under the prefix's drive_c on the host. Plain tests do without an installation. Some state
 * outlasts a test, namely the program path, the self-defense switch and the redirection record, so
 * the tests that change it put it back or clear it.
 */
#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "suite/common/DepCriticalSection.h"
#include "suite/common/DepFiles.h"
#include "suite/common/DepTime.h"
#include "suite/common/GenericFile.h"
#include "suite/common/ProcessTrust.h"
#include "suite/common/SuiteFolders.h"
#include "suite/crypto/Digest.h"

namespace {

// An installed suite in a prefix of its own. The program folder is stored with a trailing
// backslash and the data folder without one, so that the folder test covers both forms.
class InstalledPrefixTest : public ::testing::Test {
 protected:
  InstalledPrefixTest() {
    SetInstallationValue(u"ProgramFolder", u"C:\\Program Files\\ZEMRO Software\\Zemro\\");
    SetInstallationValue(u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro");
    modules::SetProgramPath(u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe");
  }
  // The program path is kept outside the prefix, so it has to be put back by hand for the tests
  // that follow.
  ~InstalledPrefixTest() override { modules::SetProgramPath(previousProgram_); }

  static void SetInstallationValue(const std::u16string& name, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data is counted in bytes with its terminator, hence one more unit and two bytes for
    // each.
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Gives the host path of a file on drive C, for setting up folders without the calls under test.
  std::filesystem::path Host(const std::string& relative) const { return prefix_.Root() / "drive_c" / relative; }

  machine::TemporaryPrefix prefix_;
  // Member initialisers run before the constructor's body, so this keeps the path from before the
  // fixture replaced it.
  std::u16string previousProgram_ = modules::ProgramPath();
};

TEST_F(InstalledPrefixTest, FoldersComeFromTheInstallationWithoutTrailingBackslash) {
  const struct {
    LPCWSTR (*call)();
    std::u16string answer;
  } rows[] = {
      {fsGetZemroProgramPath, u"C:\\Program Files\\ZEMRO Software\\Zemro"},
      {fsGetZemroDataPath, u"C:\\ProgramData\\ZEMRO Software\\Zemro"},
      {fsGetZemroTempPath, u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Temp"},
      {fsGetZemroSumpPath, u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Chest"},
      {fsGetZemroLogPath, u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log"},
      {GetProgramModulePath, u"C:\\Program Files\\ZEMRO Software\\Zemro"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(std::u16string(row.call()), row.answer);
  }
}

// Uses no fixture, so the registry holds no installation. The data folder is then an empty string
// rather than null, and a temporary file has no folder to go to.
TEST(SuiteFoldersTest, NoInstallationGivesEmptyFoldersAndNoTemporaryFile) {
  const machine::TemporaryPrefix prefix;
  EXPECT_EQ(std::u16string(fsGetZemroDataPath()), u"");
  std::array<char16_t, MAX_PATH> path{};
  EXPECT_EQ(fsGetZemroTempFileName(path.data(), MAX_PATH), ERROR_PATH_NOT_FOUND);
}

TEST_F(InstalledPrefixTest, TemporaryFilesAreNewFilesInTheSuitesTemporaryFolder) {
  std::array<char16_t, MAX_PATH> first{};
  std::array<char16_t, MAX_PATH> second{};
  ASSERT_EQ(fsGetZemroTempFileName(first.data(), MAX_PATH), ERROR_SUCCESS);
  ASSERT_EQ(fsGetZemroTempFileName(second.data(), MAX_PATH), ERROR_SUCCESS);
  EXPECT_NE(std::u16string(first.data()), std::u16string(second.data()));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::u16string(first.data()).rfind(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Temp\\", 0), 0u);
  // The call has already created the file and not merely chosen a name, which keeps a later call
  // from handing out the same one.
  EXPECT_EQ(dep_fsExistFile(first.data(), 1), 1u);
  EXPECT_EQ(fsGetZemroTempFileName(first.data(), 10), ERROR_INSUFFICIENT_BUFFER);
  kdw::root::CStr name;
  ASSERT_EQ(name.GetTempFile(), ERROR_SUCCESS);
  EXPECT_EQ(dep_fsExistFile(name.c_str(), 1), 1u);
}

TEST_F(InstalledPrefixTest, TheGenericFileWritesATemporaryFileAndHashesAFile) {
  kdw::root::CGenericFile temporary;
  ASSERT_EQ(temporary.InitTempFile(), ERROR_SUCCESS);
  ASSERT_EQ(temporary.writein("abc", 3), ERROR_SUCCESS);
  // Copied as a string before the object is closed, because the path is needed to open the file
  // again.
  const std::u16string path = temporary.GetPath();
  temporary._Close();

  kdw::root::CGenericFile file;
  ASSERT_EQ(file.InitFile(path.c_str()), ERROR_SUCCESS);
  // InitFile with a path only records it; the call without arguments opens the file and reports
  // whether it exists, as the missing file at the end shows.
  ASSERT_EQ(file.InitFile(), ERROR_SUCCESS);
  std::array<BYTE, 32> digest{};
  ASSERT_EQ(file.hashblock(kHashAlgorithmSha256, digest.data(), 32), ERROR_SUCCESS);
  const auto expected =
      suite::crypto::Digest::Of(suite::crypto::DigestAlgorithm::Sha256, {reinterpret_cast<const uint8_t*>("abc"), 3});
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), expected.begin()));
  // An algorithm it does not know and an output below SHA-256's 32 bytes fail with different
  // errors, so a caller can tell them apart.
  EXPECT_EQ(file.hashblock(1, digest.data(), 32), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(file.hashblock(kHashAlgorithmSha256, digest.data(), 20), ERROR_INSUFFICIENT_BUFFER);

  HANDLE handle = nullptr;
  ASSERT_EQ(dep_fsOpenFile(path.c_str(), 17, &handle, 0), ERROR_SUCCESS);
  std::array<BYTE, 32> fromHandle{};
  EXPECT_EQ(sha256GenerateFromHandle(handle, fromHandle.data()), ERROR_SUCCESS);
  EXPECT_EQ(fromHandle, digest);
  EXPECT_EQ(dep_fsCloseFile(handle), ERROR_SUCCESS);

  EXPECT_EQ(file.DeleteFileW(), ERROR_SUCCESS);
  EXPECT_EQ(dep_fsExistFile(path.c_str(), 1), 0u);
  kdw::root::CGenericFile missing;
  missing.InitFile(path.c_str());
  EXPECT_EQ(missing.InitFile(), ERROR_FILE_NOT_FOUND);
  // The failed open left no handle, so hashing reports that rather than the missing file.
  EXPECT_EQ(missing.hashblock(kHashAlgorithmSha256, digest.data(), 32), ERROR_INVALID_HANDLE);
}

TEST_F(InstalledPrefixTest, FilesOpenByModeAndMoveAndGo) {
  const std::u16string folder = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Chest";
  const std::u16string target = folder + u"\\entry.bin";
  HANDLE file = nullptr;
  // The same call fails in two ways: with the folder absent the path is not found, and once the
  // folder exists only the file is missing. Mode 10 then creates the file.
  EXPECT_EQ(dep_fsOpenFileX(target.c_str(), 0x10080035, &file, 0), ERROR_PATH_NOT_FOUND);
  std::filesystem::create_directories(Host("ProgramData/ZEMRO Software/Zemro/Chest"));
  EXPECT_EQ(dep_fsOpenFileX(target.c_str(), 0x10080035, &file, 0), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(dep_fsOpenFileX(target.c_str(), 10, &file, 0), ERROR_SUCCESS);
  DWORD written = 0;
  EXPECT_EQ(dep_fsWriteFile(file, "hello", 5, &written), ERROR_SUCCESS);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(dep_fsGetFileSizeHandle(file), 5u);
  EXPECT_EQ(dep_fsCloseFile(file), ERROR_SUCCESS);

  ASSERT_EQ(dep_fsOpenFileX(target.c_str(), 0x10080035, &file, 0), ERROR_SUCCESS);
  char text[8] = {};
  DWORD read = 0;
  EXPECT_EQ(dep_fsReadFile(file, text, sizeof text, &read), ERROR_SUCCESS);
  // The buffer is larger than the file, so the text is cut at the count that was read: 5 of 8
  // bytes.
  EXPECT_EQ(std::string(text, read), "hello");
  dep_fsCloseFile(file);

  ULONGLONG size = 0;
  EXPECT_EQ(dep_fsGetFileSize(target.c_str(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  const std::u16string moved = folder + u".bak";
  // Moves the whole folder under its new name, and the file inside goes along.
  EXPECT_EQ(dep_fsMoveFile(folder.c_str(), moved.c_str(), 0, 0), ERROR_SUCCESS);
  EXPECT_EQ(dep_fsExistFileX((moved + u"\\entry.bin").c_str(), 1), 1);
  // A network path is answered with -1, apart from 0 for a file that does not exist, so the result
  // must not be treated as a plain truth value.
  EXPECT_EQ(dep_fsExistFileX(u"\\\\server\\share\\x", 1), -1);
  // The folder still holds entry.bin, so its contents have to go with it. A second removal finds
  // nothing and says so.
  EXPECT_EQ(dep_fsRemoveFolderRecursive(moved.c_str(), 1, 1, 1), ERROR_SUCCESS);
  EXPECT_EQ(dep_fsExistFile(moved.c_str(), 1), 0u);
  EXPECT_EQ(dep_fsRemoveFolderRecursive(moved.c_str(), 1, 1, 1), ERROR_PATH_NOT_FOUND);
  // The folder was moved away above, so even the path to the file is gone, not just the file.
  EXPECT_EQ(dep_fsDeleteFileX(target.c_str(), 1), ERROR_PATH_NOT_FOUND);
}

TEST(DepTest, RedirectionAnswersThePreviousStatePerThreadAndRecordsTheCalls) {
  // Earlier tests in this process may have recorded calls, which would spoil the exact list
  // compared below.
  dep_testing::ClearWow64RedirectionCalls();
  // A thread starts with redirection on, and a call returns the state before it: FALSE answers
  // TRUE, a second FALSE answers FALSE, and the closing TRUE answers FALSE. The other thread in
  // between still sees its own initial TRUE.
  EXPECT_TRUE(dep_fsEnableWow64FsRedirection(FALSE));
  EXPECT_FALSE(dep_fsEnableWow64FsRedirection(FALSE));
  std::thread([] { EXPECT_TRUE(dep_fsEnableWow64FsRedirection(TRUE)); }).join();
  EXPECT_FALSE(dep_fsEnableWow64FsRedirection(TRUE));
  EXPECT_EQ(dep_testing::Wow64RedirectionCalls(), (std::vector<BOOL>{FALSE, FALSE, TRUE}))
      << "another thread's calls are its own";
  dep_testing::ClearWow64RedirectionCalls();
}

TEST(DepTest, PathsAreBroughtToTheirPlainFormOnlyFromADriveRoot) {
  const struct {
    const char16_t* path;
    DWORD status;
    const char16_t* plain;
  } rows[] = {
      {u"\\\\?\\C:\\Windows\\system32", ERROR_SUCCESS, u"C:\\Windows\\system32"},
      {u"\\??\\d:/Data/x.txt", ERROR_SUCCESS, u"d:\\Data\\x.txt"},
      {u"C:\\", ERROR_SUCCESS, u"C:\\"},
      {u"Data\\x.txt", ERROR_INVALID_PARAMETER, u"Data\\x.txt"},
      {u"C:x.txt", ERROR_INVALID_PARAMETER, u"C:x.txt"},
      {u"\\\\server\\share\\x", ERROR_INVALID_PARAMETER, u"\\\\server\\share\\x"},
      {u"", ERROR_INVALID_PARAMETER, u""},
  };
  for (const auto& row : rows) {
    std::array<char16_t, MAX_PATH> path{};
    // The array starts zeroed and the copy leaves its last unit alone, so the path stays
    // terminated.
    std::u16string_view(row.path).copy(path.data(), path.size() - 1);
    EXPECT_EQ(dep_fsExtractDriveRoot(path.data(), 0, 10), row.status) << crt::Utf16ToUtf8(row.path);
    EXPECT_EQ(std::u16string(path.data()), row.plain);
  }
  EXPECT_EQ(dep_fsExtractDriveRoot(nullptr, 0, 10), ERROR_INVALID_PARAMETER);
}

TEST(DepTest, CriticalSectionsAreRecursive) {
  DEP_CS section = dep_csCreate();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(dep_csWait(section), ERROR_SUCCESS);
  // The same thread enters again without blocking; the section is free only after as many releases
  // as waits.
  EXPECT_EQ(dep_csWait(section), ERROR_SUCCESS);
  EXPECT_EQ(dep_csRelease(section), ERROR_SUCCESS);
  EXPECT_EQ(dep_csRelease(section), ERROR_SUCCESS);
  dep_csDelete(section);
  EXPECT_EQ(dep_csWait(nullptr), ERROR_INVALID_PARAMETER);
}

TEST(DepTest, TimesComeFromTheProjectClockAndConvertBothWays) {
  crt::ManualClock clock;
  const crt::ScopedClock installed(clock);
  // The fields are year, month, day of the week, day and hour: Saturday 12 December 2026, 21:00.
  // Whole seconds survive the conversion to FILETIME and back without rounding.
  clock.SetSystemTime(SYSTEMTIME{2026, 12, 6, 12, 21, 0, 0, 0});
  FILETIME now{};
  ASSERT_EQ(dep_timeGetSystemTime(&now), ERROR_SUCCESS);
  SYSTEMTIME back{};
  ASSERT_EQ(dep_timeFileToSystem(&now, &back), ERROR_SUCCESS);
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wHour, 21);
  FILETIME again{};
  ASSERT_EQ(dep_timeSystemToFile(&back, &again), ERROR_SUCCESS);
  EXPECT_EQ(again.dwLowDateTime, now.dwLowDateTime);
  EXPECT_EQ(dep_timeGetSystemTime(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(InstalledPrefixTest, OnlyThisProcessAndProgramsOfTheSuiteAreTrusted) {
  EXPECT_TRUE(secIsProcessTrusted(static_cast<DWORD>(::getpid())));
  EXPECT_FALSE(secIsProcessTrusted(1));
  // Far above the highest process id Linux gives out, so no such process exists; an unknown
  // process counts as not trusted.
  EXPECT_FALSE(secIsProcessTrusted(0x7FFFFFFF));
  EXPECT_EQ(secPreventHookDllInjection(), ERROR_SUCCESS);
  EXPECT_TRUE(secIsSelfDefenseEnabled());
  suite::common::SetSelfDefenseEnabled(false);
  EXPECT_FALSE(secIsSelfDefenseEnabled());
  // The switch belongs to the process and not to the fixture, so it is turned on again for later
  // tests.
  suite::common::SetSelfDefenseEnabled(true);
}

}  // namespace
