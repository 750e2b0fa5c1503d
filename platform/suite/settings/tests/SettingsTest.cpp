/*
 * Checks the settings functions against the file the engine's own store uses, inside a temporary
 * prefix. Values go in through one side and are read through the other, which shows that scope
 * numbers, section names and URLs lead to the same place. Further tests cover defaults, the record
 * of reads, error codes with their outputs, a write from another process, and custom ini files.
 */
#include "suite/settings/Settings.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/StoreFile.h"

namespace kdw::settings {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // The store as the simulated engine keeps it, on the same file.
  suite::settings::StoreFile EngineStore() const {
    // Each call builds a new StoreFile, which reads the file afresh, so a value seen through it
    // has reached the file and not just some store's memory.
    return suite::settings::StoreFile(prefix_.Root() / "drive_c" / suite::settings::kStoreFileInDrive);
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(SettingsTest, ByStoreAndByUrlNameTheSameValueAsTheEngine) {
  ASSERT_EQ(EngineStore().Set("zemro5/Common", "LogMaxSize", "5120"), ERROR_SUCCESS);
  int64_t big = 0;
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/Common/LogMaxSize", &big), ERROR_SUCCESS);
  EXPECT_EQ(big, 5120);
  int32_t small = 0;
  // The names differ from the stored ones in case and still find the value; getting 5120 rather
  // than the default 7 proves it.
  EXPECT_EQ(GetProperty(2, u"common", u"logmaxsize", 7, &small), ERROR_SUCCESS);
  EXPECT_EQ(small, 5120);
  EXPECT_EQ(ReturnProperty(0, u"Common", u"LogMaxSize", 30), 5120);

  ASSERT_EQ(SetProperty(0, u"UserInterface", u"SubmitFileDialogEmail", u"a@b.example"), ERROR_SUCCESS);
  // 2 to the power 40 is past the 32-bit range, so the decimal text 1099511627776 checked below
  // shows that the full 64 bits were stored.
  ASSERT_EQ(SetProperty(u"zemrocfg://zemro5/Common/CanInstallMobileSecurityLastRefresh", int64_t{1} << 40),
            ERROR_SUCCESS);
  EXPECT_EQ(EngineStore().Get("zemro5/UserInterface", "SubmitFileDialogEmail"), "a@b.example");
  EXPECT_EQ(EngineStore().Get("zemro5/Common", "CanInstallMobileSecurityLastRefresh"), "1099511627776");
  std::array<char16_t, 100> text{};
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/UserInterface/SubmitFileDialogEmail", text.data(), text.size()),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text.data()), u"a@b.example");
}

TEST_F(SettingsTest, UnsetKeysGiveTheDefaultOrLeaveTheOutputAlone) {
  std::array<char16_t, 64> text{};
  EXPECT_EQ(GetProperty(2, u"Common", u"DizezeziUserAgent", u"Dizezezi Chrome", text.data(), text.size()),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text.data()), u"Dizezezi Chrome");
  int32_t preset = 1;
  // The URL form takes no default, so an unset key is reported as an error and the caller's 1
  // stays in place.
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/Firewall/Enabled", &preset), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(preset, 1);
  EXPECT_EQ(ReturnProperty(0, u"UserInterface", u"WaitForZmvxReady", 30), 30);
  EXPECT_TRUE(PropertyUsesDefaultValue(u"zemrocfg://zemro5/BrowserCleanup/Toolbars"));
  // An empty text still counts as set: the key now exists in the store, so the default no longer
  // applies.
  ASSERT_EQ(SetProperty(u"zemrocfg://zemro5/BrowserCleanup/Toolbars", u""), ERROR_SUCCESS);
  EXPECT_FALSE(PropertyUsesDefaultValue(u"zemrocfg://zemro5/BrowserCleanup/Toolbars"));
}

TEST_F(SettingsTest, ReadsAreRecordedByStoreSectionAndKeyWhetherSetOrNot) {
  // The record is reached through free functions, not the fixture, so it is emptied first to keep
  // earlier reads out of the comparison.
  suite::settings::ClearRecordedReads();
  ASSERT_EQ(SetProperty(u"zemrocfg://zemro5/Common/ShowFeedback", 1), ERROR_SUCCESS);
  int32_t value = 0;
  // This key is not set anywhere in the test, yet its read must be listed.
  GetProperty(2, u"Common", u"BetaRepository", 0, &value);
  GetProperty(u"zemrocfg://zemro5/Common/ShowFeedback", &value);
  EXPECT_EQ(suite::settings::RecordedReads(),
            (std::vector<std::string>{"zemro5/Common/BetaRepository", "zemro5/Common/ShowFeedback"}));
  suite::settings::ClearRecordedReads();
  EXPECT_TRUE(suite::settings::RecordedReads().empty());
}

TEST_F(SettingsTest, ErrorsAndTheirOutputs) {
  ASSERT_EQ(SetProperty(2, u"Common", u"Word", u"text"), ERROR_SUCCESS);
  ASSERT_EQ(SetProperty(2, u"Common", u"Huge", int64_t{1} << 40), ERROR_SUCCESS);
  int32_t number = 0;
  // "text" is no number, so the call fails and still hands back the default 9 in place of the 0
  // set above.
  EXPECT_EQ(GetProperty(2, u"Common", u"Word", 9, &number), ERROR_INVALID_DATA);
  EXPECT_EQ(number, 9);
  // The stored value is a valid number but exceeds the int32_t maximum of 2147483647, which is an
  // error and not a truncation.
  EXPECT_EQ(GetProperty(2, u"Common", u"Huge", 9, &number), ERROR_INVALID_DATA);
  // Scope 1 is refused, while 0 and 2 are accepted in these tests. The next two calls fail on the
  // URL: one has no key, the other the wrong scheme.
  EXPECT_EQ(GetProperty(1, u"Common", u"Word", 9, &number), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/Common", &number), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetProperty(u"http://zemro5/Common/Word", 1), ERROR_INVALID_PARAMETER);

  std::array<char16_t, 4> small{u'x', u'x', u'x', u'x'};
  DWORD needed = 0;
  // "text" needs four characters and a terminator, so a buffer of 4 is one short. The size needed
  // comes back as 5, and the buffer is left as an empty string instead of a cut-off one.
  EXPECT_EQ(GetProperty(2, u"Common", u"Word", u"", small.data(), 4, &needed), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, 5u);
  EXPECT_EQ(small[0], u'\0');
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/Common/Word", small.data(), 5 - 1, &needed), ERROR_INSUFFICIENT_BUFFER);
}

// The other process is the engine writing its store. The child of the fork has none of this process's threads, so
// it neither uses the settings' own store, whose flushing thread stayed behind, nor runs its exit handlers.
TEST_F(SettingsTest, AValueWrittenByAnotherProcessIsRead) {
  // Storing 0 here first means the final 1 can only come from the child's write, read again after
  // this process had already used the file.
  ASSERT_EQ(SetProperty(u"zemrocfg://zemro5/Common/DebugLogging", 0), ERROR_SUCCESS);
  // The statement runs in a child process, and its exit code carries the result of Set back: 0 for
  // success, 1 for failure.
  EXPECT_EXIT(std::_Exit(EngineStore().Set("zemro5/Common", "DebugLogging", "1") == ERROR_SUCCESS ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
  int32_t value = 0;
  EXPECT_EQ(GetProperty(u"zemrocfg://zemro5/Common/DebugLogging", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1);
}

TEST_F(SettingsTest, CustomFilesTakeTextAndNumbersUnderTheHomeIniRules) {
  const char16_t* stats = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Stats.ini";
  // The folder must exist beforehand; the last check shows that a path in a missing folder gives
  // ERROR_PATH_NOT_FOUND.
  std::filesystem::create_directories(prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro");
  ASSERT_EQ(SetPropertyToCustomFile(stats, u"PushPin", u"State", 0), ERROR_SUCCESS);
  ASSERT_EQ(SetPropertyToCustomFile(stats, u"Offers", u"Seen", u"yes"), ERROR_SUCCESS);
  // Read as raw bytes because the line endings are part of the check: these files use CRLF and no
  // blank line between sections, unlike the store's own format.
  std::ifstream in(prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro/Stats.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[PushPin]\r\nState=0\r\n[Offers]\r\nSeen=yes\r\n");
  EXPECT_EQ(SetPropertyToCustomFile(stats, u"PushPin", nullptr, u"x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetPropertyToCustomFile(u"C:\\No\\Such\\Folder\\x.ini", u"A", u"b", u"c"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace kdw::settings
