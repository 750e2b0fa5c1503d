#include "engine/InstallerRuns.h"

#include <string>

#include <gtest/gtest.h>

#include "RegistryFixture.h"
#include "SeededPrefix.h"
#include "crt/LastError.h"
#include "engine/LanguageGroups.h"
#include "shell/Shell.h"

namespace {

using enginetest::kDataFolder;
using enginetest::kSetupFolder;
using kdw::veredi::GroupChange;

const std::u16string kGroupsFile = std::u16string(kDataFolder) + u"\\log\\InstallGroups.ini";
// The groups file is gone once the call returns, so its content can only be checked through this
// copy in the setup folder.
const std::u16string kGroupsSeen = std::u16string(kSetupFolder) + u"\\InstallGroups.seen";

// The bytes of a text as UTF-16 little-endian.
std::string Utf16LittleEndian(std::u16string_view text) {
  std::string bytes;
  // The low byte goes first: 'z', 0x007A, becomes the bytes 7A 00.
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

class InstallerRunsTest : public ::testing::Test {
 protected:
  // Starts recorded by an earlier test would otherwise be counted in this one.
  InstallerRunsTest() { shell::ClearRecordedShellExecutes(); }
  ~InstallerRunsTest() override {
    shell::SetShellExecuteLaunches(false);
    shell::SetRecordedExitCode(0);
  }

  // Runs the stand-in installer for real, so it can report what it was handed.
  void LaunchStandIn(int exitCode) {
    prefix_.InstallStandInInstaller();
    prefix_.Write(std::u16string(kSetupFolder) + u"\\veredi-exit-code.txt", std::to_string(exitCode));
    shell::SetShellExecuteLaunches(true);
  }

  enginetest::SeededPrefix prefix_;
};

TEST_F(InstallerRunsTest, GroupChangeHandsTheGroupsFileToTheElevatedInstaller) {
  LaunchStandIn(7);
  // Old content must be replaced, not added to; the exact comparison of the seen copy below would
  // show any rest of it.
  prefix_.Write(kGroupsFile, "left over from an earlier run");
  // No path here answers 99, so any other value afterwards proves that the call wrote the exit
  // code.
  DWORD exitCode = 99;
  // The unnamed group must be left out of the file, and zis_cmp_secdns, handed in last, is
  // expected as its first entry. The flags become =1 and =0.
  const std::vector<GroupChange> changes{{u"zis_dll_ger", true}, {u"", true}, {u"zis_cmp_secdns", false}};
  EXPECT_TRUE(kdw::veredi::ChangeInstallGroups(changes, nullptr, exitCode));
  EXPECT_EQ(exitCode, 7u);

  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, u"runas");
  EXPECT_EQ(calls[0].file, std::u16string(kSetupFolder) + u"\\veredi.exe");
  EXPECT_EQ(calls[0].parameters, u" /change_groups");
  EXPECT_EQ(calls[0].directory, kSetupFolder);
  EXPECT_TRUE(calls[0].launched);
  EXPECT_EQ(prefix_.InstallerRuns(), "run:/change_groups\n");

  // FF FE is the byte order mark that opens a UTF-16 little-endian file.
  EXPECT_EQ(prefix_.Read(kGroupsSeen),
            "\xFF\xFE" + Utf16LittleEndian(u"\r\n[Groups]\r\nzis_cmp_secdns=0\r\nzis_dll_ger=1\r\n"));
  EXPECT_FALSE(prefix_.Exists(kGroupsFile));
}

TEST_F(InstallerRunsTest, GroupsFileThatCannotBeSavedStartsNothing) {
  // With a plain file named log in place of the folder, InstallGroups.ini has no folder to be
  // created in.
  prefix_.Remove(std::u16string(kDataFolder) + u"\\log");
  prefix_.Write(std::u16string(kDataFolder) + u"\\log", "a file where the folder should be");
  // Cleared first, so that a nonzero error afterwards must come from the failed call.
  SetLastError(0);
  DWORD exitCode = 99;
  EXPECT_FALSE(kdw::veredi::ChangeInstallGroups({{u"zis_dll_ger", true}}, nullptr, exitCode));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
}

TEST_F(InstallerRunsTest, GroupChangeWithoutInstallationStartsNothing) {
  // Without the install key the call has to give up before it reaches the shell, and still sets
  // the exit code to 0.
  enginetest::RemoveSeededInstallKey();
  DWORD exitCode = 99;
  EXPECT_FALSE(kdw::veredi::ChangeInstallGroups({{u"zis_dll_ger", true}}, nullptr, exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
}

TEST_F(InstallerRunsTest, InstallerThatCannotBeStartedGivesFalseAndRemovesTheFile) {
  shell::SetShellExecuteLaunches(true);  // there is no veredi.exe in the setup folder
  DWORD exitCode = 99;
  EXPECT_FALSE(kdw::veredi::ChangeInstallGroups({{u"zis_dll_ger", true}}, nullptr, exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(prefix_.Exists(kGroupsFile));
}

struct LanguageRow {
  const char* description;
  WORD languageId;
  std::u16string groupsFile;  // empty: the installer is not started
};

TEST(LanguageGroups, RequestBecomesTheGroupChanges) {
  const LanguageRow rows[] = {
      {"German is added to the installed English", 1031, u"\r\n[Groups]\r\nzis_dll_ger=1\r\n"},
      {"the installed English changes nothing", 1033, u""},
      {"a language no row holds changes nothing", 9999, u""},
  };
  for (const LanguageRow& row : rows) {
    SCOPED_TRACE(row.description);
    // A fresh prefix for each row keeps the seen file of the German row from answering for a later
    // one.
    enginetest::SeededPrefix prefix;
    prefix.InstallStandInInstaller();
    shell::SetShellExecuteLaunches(true);
    shell::ClearRecordedShellExecutes();
    DWORD exitCode = 99;
    EXPECT_TRUE(kdw::veredi::RequestLanguageInstall(row.languageId, nullptr, exitCode));
    EXPECT_EQ(exitCode, 0u);
    // A request that changes nothing still succeeds with exit code 0, so only the empty record
    // shows that no installer ran.
    if (row.groupsFile.empty()) {
      EXPECT_TRUE(shell::RecordedShellExecutes().empty());
    } else {
      EXPECT_EQ(prefix.Read(kGroupsSeen), "\xFF\xFE" + Utf16LittleEndian(row.groupsFile));
    }
    // No fixture destructor runs here, so launching is switched off by hand.
    shell::SetShellExecuteLaunches(false);
  }
}

TEST(LanguageGroups, TableMirrorsTheInstalledGroupsAndUnflaggedOnesAreRemoved) {
  enginetest::SeededPrefix prefix;
  shell::ClearRecordedShellExecutes();
  // Launching stays off in this test, so this preset 3 is what the recorded start answers below.
  shell::SetRecordedExitCode(3);
  kdw::veredi::LanguageGroup* table = nullptr;
  size_t count = 0;
  ASSERT_TRUE(kdw::veredi::GetLanguageGroups(table, count));
  ASSERT_EQ(count, 46u);
  for (size_t i = 0; i < count; ++i) {
    // The seeded installation holds English alone, so exactly that row may start out as wanted.
    EXPECT_EQ(table[i].wanted, std::u16string(table[i].group) == u"zis_dll_eng") << i;
    // Clearing the flags turns the installed English into a removal, the one difference that makes
    // the installer start.
    table[i].wanted = false;
  }
  DWORD exitCode = 99;
  EXPECT_TRUE(kdw::veredi::ApplyLanguageGroups(table, count, nullptr, exitCode));
  EXPECT_EQ(exitCode, 3u);
  ASSERT_EQ(shell::RecordedShellExecutes().size(), 1u);
  // A missing table and a count of zero are both refused.
  EXPECT_FALSE(kdw::veredi::ApplyLanguageGroups(nullptr, count, nullptr, exitCode));
  EXPECT_FALSE(kdw::veredi::ApplyLanguageGroups(table, 0, nullptr, exitCode));
  shell::SetRecordedExitCode(0);
}

}  // namespace
