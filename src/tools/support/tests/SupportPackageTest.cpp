// One support package over the simulated engine: what it asks of the engine (its journal), the files it leaves in
// the user's local application-data folder, the settings it writes and what the UI log hears.

#include "tools/support/SupportPackage.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Random.h"
#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/SettingNames.h"
#include "enginesim/DataLibraryControl.h"
#include "fs/KnownFolders.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/log/LogModule.h"

namespace {

// Shared by the constructor and ExpectedStem, so that both start the generator at the same place.
constexpr uint32_t kSeed = 4242;
constexpr const char16_t* kLogFile = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";

// Maps a Windows path to the host file behind it, so that the tests can use std::filesystem on
// what the code wrote. A failed mapping fails the test but does not stop it.
std::filesystem::path Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

// Binary mode keeps "\r\n" as it stands, which the comparison of contact files relies on. A file
// that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Each search starts one character after the last hit, so overlapping hits would count as well.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Gives each test a temporary prefix with a simulated engine, a clock standing at 30 November
// 2014, 09:05, a local application-data folder, a UI log and a seeded generator. The package names
// are therefore known in advance, and the journal, the files and the log show what a call did. The
// order of the data members matters: the prefix is built before the engine placed under its root,
// and the manual clock before the scope that takes it.
class SupportPackageTest : public ::testing::Test {
 protected:
  SupportPackageTest()
      : engine_(ZM_DATA_LIBRARY, prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro"),
        control_(LoadLibraryW(kInstalledLibrary.c_str())) {
    SYSTEMTIME utc;
    utc.wYear = 2014;
    utc.wMonth = 11;
    utc.wDay = 30;
    utc.wHour = 9;
    utc.wMinute = 5;
    clock_.SetSystemTime(utc);
    std::filesystem::create_directories(Host(LocalAppData()));
    std::filesystem::create_directories(Host(kLogFile).parent_path());
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kLogFile, 0, true), 0u);
    crt::SeedRandom(kSeed);
    // Whatever the setup left in the journal must not count, since some tests expect an empty one.
    engine_.ClearJournal();
  }
  ~SupportPackageTest() override {
    // Runs before the members are destroyed, so the handle is released while the engine and the
    // prefix still exist.
    if (control_ != nullptr) {
      FreeLibrary(control_);
    }
  }

  static std::u16string LocalAppData() {
    std::array<WCHAR, MAX_PATH> folder{};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder.data()), S_OK);
    return folder.data();
  }
  // The files' shared path without extension: the minute set above and the seeded generator's number, as no
  // product is installed in the prefix.
  static std::u16string ExpectedStem() {
    // Draws the number a package made right after seeding will get, then seeds again so that the
    // tested code starts from the same place. A test that makes several packages has to call this
    // before each one whose name it checks.
    crt::SeedRandom(kSeed);
    const uint32_t number = crt::RandomBelow(std::numeric_limits<uint32_t>::max());
    crt::SeedRandom(kSeed);
    return LocalAppData() + u"\\ZemroSupport\\20141130_0905_" + crt::FormatW(u"%u", number);
  }
  IZemroCore& Core() const { return engine_.Core(); }
  void Set(const char16_t* url, int32_t value) const { ASSERT_EQ(Core().SetPropertyInt(url, value), 0u); }
  void Set(const char16_t* url, const char16_t* value) const { ASSERT_EQ(Core().SetPropertyString(url, value), 0u); }
  std::u16string Text(const char16_t* url) const {
    std::array<WCHAR, 260> text{};
    Core().GetPropertyString(url, text.data(), 260);
    return text.data();
  }
  // The function that injects failures is an export of the simulated library, looked up by name
  // through the handle loaded in the constructor. One injection fails one call: the test of an
  // unwritten package succeeds at its second try.
  void InjectFailure(const char* operation, uint32_t status) const {
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
        operation, status);
  }
  std::string Journal() const { return engine_.Journal(); }
  static std::string UiLog() { return ReadFile(Host(kLogFile)); }

  // Declared ahead of control_, whose initialiser reads it; members are initialised in the order
  // of their declaration, whatever the constructor's list says.
  const std::u16string kInstalledLibrary =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::SimulatedEngine engine_;
  HMODULE control_;
};

TEST_F(SupportPackageTest, TheEngineWritesThePackageAndItsContactFileAndUploadsBoth) {
  Set(u"zemrocfg://zemro5/Support/SystemInfo", 1);
  Set(u"zemrocfg://zemro5/Support/Minidumps", 1);
  Set(u"zemrocfg://zemro5/Support/Fulldupms", 0);
  Set(u"zemrocfg://zemro5/Support/UsePassword", 1);
  // Drops what the settings above left, so the journal starts with the tested call.
  engine_.ClearJournal();
  const std::u16string stem = ExpectedStem();
  const std::string zip = crt::Utf16ToUtf8(stem + u".zip");
  const std::string info = crt::Utf16ToUtf8(stem + u".info");

  EXPECT_EQ(support::CreateSupportPackage(&Core(), {{u"email", u"user@example.com"}, {u"comment", u"slow"}}), 0u);

  const std::string journal = Journal();
  // The 5 is the flag 1 for system information plus 4 for minidumps; the full dumps were set to 0
  // and add nothing. The 1 after it is the UsePassword setting, and the upload shows "***" in
  // place of the password.
  const std::vector<std::string> calls = {
      "BeginSupportPackage() -> 0",
      "WriteSupportPackage(" + zip + ", 5, 1) -> 0",
      "EndSupportPackage() -> 0",
      "SetPropertyString(zemrocfg://zemro5/Support/LatestPackage, " + zip + ") -> 0",
      "AddSupportPackageContact(" + info + ", user@example.com, slow) -> 0",
      "UploadSupportPackage([" + zip + "; " + info + "], supportftp.zemro.com, incoming, anonymous, ***) -> 0",
  };
  size_t at = 0;
  for (const std::string& call : calls) {
    // Searching on from the last hit checks the order of the calls and still allows other entries
    // between them.
    at = journal.find(call, at);
    ASSERT_NE(at, std::string::npos) << call << "\n" << journal;
  }
  const std::string package = ReadFile(Host(stem + u".zip"));
  // A ZIP file with entries starts with this local header signature. The explicit length keeps the
  // comparison at exactly four bytes.
  EXPECT_EQ(package.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_NE(package.find("SystemInfo.txt"), std::string::npos);
  EXPECT_NE(package.find("Minidumps.txt"), std::string::npos);
  EXPECT_EQ(package.find("FullDumps.txt"), std::string::npos);
  EXPECT_EQ(ReadFile(Host(stem + u".info")), "email=user@example.com\r\ncomment=slow\r\n");
  EXPECT_EQ(Text(u"zemrocfg://zemro5/Support/LatestPackage"), stem + u".zip");
  EXPECT_NE(UiLog().find("Support package " + zip + " written and uploaded"), std::string::npos) << UiLog();
}

// The contact text is compared with the whole file, so both lines have to be there even when their
// values are empty.
struct EmailCase {
  const char* name;
  support::SupportParameters arguments;
  const char16_t* accountEmail;
  std::string contact;
};

TEST_F(SupportPackageTest, TheContactEmailIsTheArgumentElseTheAccountsElseEmpty) {
  const EmailCase cases[] = {
      {"argument", {{u"email", u"a@example.com"}}, u"account@example.com", "email=a@example.com\r\ncomment=\r\n"},
      {"empty argument", {{u"email", u""}}, u"account@example.com", "email=account@example.com\r\ncomment=\r\n"},
      {"no argument", {{u"comment", u"c"}}, u"account@example.com", "email=account@example.com\r\ncomment=c\r\n"},
      {"no account", {}, u"", "email=\r\ncomment=\r\n"},
  };
  for (const EmailCase& testCase : cases) {
    Set(u"zemrocfg://zemro5/Common/AccountEmail", testCase.accountEmail);
    // The clock stands still and the seed is the same, so every round has the same stem and the
    // contact file must hold the text of the current round alone.
    const std::u16string stem = ExpectedStem();
    EXPECT_EQ(support::CreateSupportPackage(&Core(), testCase.arguments), 0u) << testCase.name;
    EXPECT_EQ(ReadFile(Host(stem + u".info")), testCase.contact) << testCase.name;
  }
}

// An empty upload text marks a request that must be refused; otherwise it is the tail of the
// journal's upload entry.
struct DestinationCase {
  const char* name;
  support::SupportParameters arguments;
  DWORD status;
  std::string upload;
};

TEST_F(SupportPackageTest, OnlyTheMakersServersAndPlainFoldersGetAPackage) {
  // The accepted request has to stay last: it makes the ZemroSupport folder, whose absence is
  // checked after each refused one.
  const DestinationCase cases[] = {
      {"other server", {{u"ftp_url", u"ftp.example.com"}}, 160, ""},
      {"domain itself", {{u"ftp_url", u"zemro.com"}}, 160, ""},
      {"empty server", {{u"ftp_url", u""}}, 160, ""},
      {"other server with the domain in its path", {{u"ftp_url", u"evil.example/x.zemro.com"}}, 160, ""},
      {"other server with a user and port", {{u"ftp_url", u"evil.example:21@a.zemro.com"}}, 160, ""},
      {"climbing folder", {{u"path_on_ftp_server", u"incoming/../../etc"}}, 160, ""},
      {"empty folder", {{u"path_on_ftp_server", u""}}, 160, ""},
      {"own server and folder",
       {{u"ftp_url", u"upload.zemro.com"}, {u"path_on_ftp_server", u"cases/42"}},
       0,
       "upload.zemro.com, cases/42, anonymous, ***) -> 0"},
  };
  for (const DestinationCase& testCase : cases) {
    engine_.ClearJournal();
    EXPECT_EQ(support::CreateSupportPackage(&Core(), testCase.arguments), testCase.status) << testCase.name;
    const std::string journal = Journal();
    if (testCase.upload.empty()) {
      // Not even a setting may be read for a refused destination, so the journal must be wholly
      // empty.
      EXPECT_EQ(journal, "") << testCase.name;
      EXPECT_FALSE(std::filesystem::exists(Host(LocalAppData() + u"\\ZemroSupport"))) << testCase.name;
    } else {
      EXPECT_NE(journal.find(testCase.upload), std::string::npos) << testCase.name << "\n" << journal;
    }
  }
  EXPECT_NE(UiLog().find("Support package not made: the server or its folder is not allowed (160)"), std::string::npos);
}

TEST_F(SupportPackageTest, ThePassPhraseComesFromTheSettingsAndIsNeverJournaledOrLogged) {
  Set(settings_keys::kSupportUploadPassword, u"hushhush");
  // The phrase was just handed to the engine in a setting call, which is not what this test is
  // about.
  engine_.ClearJournal();
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), 0u);
  const std::string journal = Journal();
  EXPECT_NE(journal.find("anonymous, ***) -> 0"), std::string::npos) << journal;
  // The search begins at the upload entry. Without such an entry it would find nothing and pass,
  // which is why the masked upload is expected first.
  EXPECT_EQ(journal.find("hushhush", journal.find("UploadSupportPackage")), std::string::npos) << journal;
  EXPECT_EQ(UiLog().find("hushhush"), std::string::npos);
}

TEST_F(SupportPackageTest, AFolderThatCannotBeMadeEndsThePackageWithItsError) {
  // CreateDirectoryW makes only the last level of a path, so with its parent gone the package
  // folder cannot be made.
  std::filesystem::remove_all(Host(LocalAppData()));
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), ERROR_PATH_NOT_FOUND);
  // The begin, write, end, contact and upload calls all have this text in their names, so one
  // count covers them. The flags are read before the folder is made, so the journal itself need
  // not be empty.
  EXPECT_EQ(Count(Journal(), "SupportPackage"), 0u) << Journal();
  EXPECT_NE(UiLog().find("Support package not made: error (3)"), std::string::npos) << UiLog();
}

TEST_F(SupportPackageTest, AnExistingPackageFolderIsUsed) {
  std::filesystem::create_directories(Host(LocalAppData() + u"\\ZemroSupport"));
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), 0u);
  // ExpectedStem can be asked after the call as well, because it seeds the generator itself and
  // the call drew from the constructor's equal seed.
  EXPECT_TRUE(std::filesystem::exists(Host(ExpectedStem() + u".zip")));
}

TEST_F(SupportPackageTest, AnEngineThatCannotBeginAPackageIsAnsweredAndNothingIsWritten) {
  InjectFailure("BeginSupportPackage", ERROR_BUSY);
  // The engine's code must come back unchanged, and the job must stop before its first write.
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), ERROR_BUSY);
  const std::string journal = Journal();
  EXPECT_EQ(journal.find("WriteSupportPackage"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("UploadSupportPackage"), std::string::npos) << journal;
}

TEST_F(SupportPackageTest, APackageNotWrittenIsEndedButNeitherRecordedNorUploaded) {
  InjectFailure("WriteSupportPackage", ERROR_WRITE_FAULT);
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), ERROR_WRITE_FAULT);
  const std::string journal = Journal();
  // The end call has to succeed after the failed write, while the answer above is still the
  // write's code.
  EXPECT_NE(journal.find("EndSupportPackage() -> 0"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("LatestPackage"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("UploadSupportPackage"), std::string::npos) << journal;
  // ERROR_WRITE_FAULT is 29. The message names a package because the path was set before the
  // writing began.
  EXPECT_NE(UiLog().find("not written or not uploaded: error 29"), std::string::npos) << UiLog();
  // The engine is ready for the next package.
  EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), 0u);
}

TEST_F(SupportPackageTest, WithoutAnEngineNothingIsMade) {
  EXPECT_EQ(support::CreateSupportPackage(nullptr, {}), 0u);
  EXPECT_FALSE(std::filesystem::exists(Host(LocalAppData() + u"\\ZemroSupport")));
  // The status is 0 as after a successful upload, so the log line is what tells the two apart.
  EXPECT_NE(UiLog().find("Support package not made: no engine"), std::string::npos) << UiLog();
}

// Two jobs of one minute name the same files: the second begins only after the first has uploaded, so the engine
// never sees a package begun while another is open.
TEST_F(SupportPackageTest, JobsOnSeveralThreadsRunOneAfterAnother) {
  std::vector<std::thread> jobs;
  for (int job = 0; job < 4; ++job) {
    // All four jobs use the one engine of the fixture and, with the clock standing still, fall
    // into the same minute.
    jobs.emplace_back([this] { EXPECT_EQ(support::CreateSupportPackage(&Core(), {}), 0u); });
  }
  // Joined before the journal is read, so it is complete and no thread still uses the fixture.
  for (std::thread& job : jobs) {
    job.join();
  }
  const std::string journal = Journal();
  EXPECT_EQ(Count(journal, "BeginSupportPackage() -> 0"), 4u) << journal;
  EXPECT_EQ(Count(journal, "UploadSupportPackage("), 4u) << journal;
  size_t at = 0;
  for (int job = 0; job < 4; ++job) {
    const size_t begin = journal.find("BeginSupportPackage", at);
    const size_t upload = journal.find("UploadSupportPackage", begin);
    ASSERT_NE(upload, std::string::npos) << journal;
    // Holds for the last job too: with no further begin the search gives npos, the largest size_t,
    // which is not below the upload's position.
    EXPECT_EQ(journal.find("BeginSupportPackage", begin + 1) < upload, false) << journal;
    at = upload;
  }
}

// The engine's own rules: one package open at a time, written only while open, and an upload only of files that
// exist.
TEST_F(SupportPackageTest, TheEngineWritesOnlyTheOnePackageItBegan) {
  const std::u16string zip = LocalAppData() + u"\\direct.zip";
  // Written and ended before anything was begun, these two calls must both be refused.
  EXPECT_EQ(Core().WriteSupportPackage(zip.c_str(), 1, 0), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(Core().EndSupportPackage(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(Core().BeginSupportPackage(), 0u);
  // The refused second begin must not disturb the open package, which is still written and ended
  // below.
  EXPECT_EQ(Core().BeginSupportPackage(), ERROR_BUSY);
  // 15 is all four content flags, 1 + 2 + 4 + 8, so the archive must name an entry for each of
  // them besides package.txt.
  EXPECT_EQ(Core().WriteSupportPackage(zip.c_str(), 15, 0), 0u);
  EXPECT_EQ(Core().EndSupportPackage(), 0u);
  const std::string package = ReadFile(Host(zip));
  for (const char* entry : {"package.txt", "SystemInfo.txt", "SystemLog.txt", "Minidumps.txt", "FullDumps.txt"}) {
    EXPECT_NE(package.find(entry), std::string::npos) << entry;
  }
  // The archive exists and only the second file is missing, so one absent file is enough to fail
  // the whole upload.
  EXPECT_EQ(Core().UploadSupportPackage({zip, LocalAppData() + u"\\missing.info"}, u"supportftp.zemro.com", u"incoming",
                                        u"anonymous", u"secret"),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Core().UploadSupportPackage({}, u"supportftp.zemro.com", u"incoming", u"anonymous", u"secret"),
            ERROR_INVALID_PARAMETER);
  // Both uploads above failed with the password in their arguments, so this covers the journal
  // entries of failed calls.
  EXPECT_EQ(Journal().find("secret"), std::string::npos) << Journal();
}

}  // namespace
