/*
 * Checks the remote content log byte by byte on disk: the UTF-16 mark and time prefix of its
 * entries, the masked token, the move to the older file, and the path taken from the registry. The
 * fixture sets up a temporary machine with a data folder and a manual clock, so each entry's time
 * is known in advance. Tests put a log in place with Fill, write through writeRemoteContentLog and
 * compare what Bytes reads back with text encoded by Utf16LeBytes. The last two tests do without
 * the fixture, because one needs a machine without a data folder and the other its own time zone
 * and locale.
 */
#include "remotecontent/RemoteContentLog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Locale.h"
#include "crt/TimeZone.h"
#include "fs/Files.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/Utf16LogFile.h"
#include "win32/KernelObject.h"

namespace {

// Relative to the data folder, with a leading backslash, so it can be appended to kDataFolder as
// it is.
constexpr const char16_t* kLog = u"\\log\\HtmlRemoteContent.log";
constexpr const char16_t* kOld = u"\\log\\HtmlRemoteContent.old";

// Writes each code unit low byte first, whatever the host's byte order, so U+FEFF comes out as FF
// FE.
std::string Utf16LeBytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// No value means the file cannot be opened; an empty file gives an empty string. The tests on
// moving the log depend on that difference.
std::optional<std::string> Bytes(const std::u16string& inDataFolder) {
  std::ifstream file(remotecontenttest::InDataFolder(inDataFolder), std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void Fill(const std::u16string& inDataFolder, const std::string& bytes) {
  std::ofstream(remotecontenttest::InDataFolder(inDataFolder), std::ios::binary) << bytes;
}

class RemoteContentLogTest : public testing::Test {
 protected:
  // Runs after the members are built, so the data folder is created inside the temporary prefix
  // and not on the real machine.
  RemoteContentLogTest() { remotecontenttest::UseDataFolderWithLogFolder(); }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(RemoteContentLogTest, TheFirstEntryOfANewLogFollowsTheMark) {
  writeRemoteContentLog(u"abc");
  const std::optional<std::string> bytes = Bytes(kLog);
  ASSERT_TRUE(bytes);
  // Two bytes of mark, then 24 characters of time, 3 of " - ", 3 of "abc" and the line end: 31
  // units, or 62 bytes.
  ASSERT_EQ(bytes->size(), 2u + 62u);
  EXPECT_EQ(bytes->substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes->substr(2), Utf16LeBytes(u"Wed Jan 01 00:00:00 2025 - abc\n"));
}

// Line breaks inside a text pass through unconverted. Of the address only the value of "p_jat" is
// replaced, up to the next "&".
TEST_F(RemoteContentLogTest, TextsAreWrittenUnchangedButForTheCleanUpToken) {
  struct Case {
    const char16_t* text;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"", u""},
      {u"two\r\nlines\rand\nmore", u"two\r\nlines\rand\nmore"},
      {u"https://h/api/?p_elm=3&p_jat=tok&p_jbw=1", u"https://h/api/?p_elm=3&p_jat=***&p_jbw=1"},
  };
  for (const Case& c : cases) {
    // Each case needs a new log, since only a newly created one starts with the mark.
    std::filesystem::remove(remotecontenttest::InDataFolder(kLog));
    writeRemoteContentLog(c.text);
    EXPECT_EQ(Bytes(kLog), Utf16LeBytes(u"\uFEFFWed Jan 01 00:00:00 2025 - " + std::u16string(c.written) + u"\n"));
  }
}

// The mark depends on the file being created, not on its being empty.
TEST_F(RemoteContentLogTest, AnExistingEmptyLogGetsNoMark) {
  Fill(kLog, "");
  writeRemoteContentLog(u"x");
  EXPECT_EQ(Bytes(kLog), Utf16LeBytes(u"Wed Jan 01 00:00:00 2025 - x\n"));
}

// The entry is written first and the move tried afterwards. "x" adds 29 units, 58 bytes, and stays
// in the log as the move fails; "y" adds 58 more and then everything moves, 600,116 bytes in all.
// No new log exists until the next entry.
TEST_F(RemoteContentLogTest, ALogPastTheLimitMovesAfterTheFirstEntryWhoseMoveSucceeds) {
  const std::string big(600000, 'a');
  Fill(kLog, big);
  // A folder in the older file's place makes the move fail.
  std::filesystem::create_directories(remotecontenttest::InDataFolder(kOld));
  writeRemoteContentLog(u"x");
  EXPECT_EQ(Bytes(kLog).value_or("").size(), big.size() + 58);
  // The folder is empty, so remove() can delete it and clear the way for the move.
  std::filesystem::remove(remotecontenttest::InDataFolder(kOld));
  writeRemoteContentLog(u"y");
  EXPECT_EQ(Bytes(kLog), std::nullopt);
  // Compared inside EXPECT_TRUE, so a failure does not print both 600,000-byte texts.
  EXPECT_TRUE(Bytes(kOld) == big + Utf16LeBytes(u"Wed Jan 01 00:00:00 2025 - x\nWed Jan 01 00:00:00 2025 - y\n"));
}

// The file is long enough to be moved, but its size is asked of the handle, which is invalid here.
// Without a size nothing is moved and the handle variable keeps its value.
TEST_F(RemoteContentLogTest, ALogWhoseSizeCannotBeReadStaysAndItsHandleOpen) {
  Fill(kLog, std::string(600000, 'a'));
  HANDLE notAFile = INVALID_HANDLE_VALUE;
  RotateRemoteContentLog(notAFile, std::u16string(remotecontenttest::kDataFolder) + kLog);
  EXPECT_EQ(notAFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Bytes(kLog)->size(), 600000u);
  EXPECT_EQ(Bytes(kOld), std::nullopt);
}

// The folder is stored once without and once with a trailing backslash; both must give the same
// path with a single separator.
TEST_F(RemoteContentLogTest, TheLogLiesInTheDataFoldersLogFolderWhateverItsLastCharacter) {
  for (const std::u16string& folder :
       {std::u16string(remotecontenttest::kDataFolder), std::u16string(remotecontenttest::kDataFolder) + u"\\"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::remove(remotecontenttest::InDataFolder(kLog));
    writeRemoteContentLog(u"x");
    EXPECT_EQ(Bytes(kLog), Utf16LeBytes(u"\uFEFFWed Jan 01 00:00:00 2025 - x\n"));
    EXPECT_EQ(BuildRemoteContentLogPath(u"HtmlRemoteContent.old"),
              std::u16string(remotecontenttest::kDataFolder) + kOld);
  }
}

// The product key exists but has no DataFolder value. The path is then empty, and the entry is
// dropped.
TEST(RemoteContentLogWithoutInstallation, WithoutTheDataFolderNothingIsWrittenAnywhere) {
  machine::TemporaryPrefix prefix;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::path root;
  ASSERT_EQ(machine::MapWindowsPath(u"C:\\log", root), 0u);
  // A path built from an empty data folder would start with "\log", so that folder is put on the
  // drive to catch an entry written there by mistake.
  std::filesystem::create_directories(root);
  EXPECT_EQ(BuildRemoteContentLogPath(u"HtmlRemoteContent.log"), u"");
  writeRemoteContentLog(u"lost");
  EXPECT_TRUE(std::filesystem::is_empty(root));
}

// Local time is UTC minus the bias, so -60 minutes turns 13:05:09 into 14:05:09. The German locale
// must not change the day and month names.
TEST(LogTimePrefix, IsEnglishInEveryLocaleAndInvalidWithoutALocalTime) {
  machine::TemporaryPrefix prefix;
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  const crt::ScopedTimeZone zone(TIME_ZONE_INFORMATION{.Bias = -60});
  const crt::ScopedUserLocale german(1031);
  // The third field is the day of the week and the fourth the day: Monday, 2 March.
  clock.SetSystemTime(SYSTEMTIME{2015, 3, 1, 2, 13, 5, 9, 0});
  EXPECT_EQ(FormatLogTimePrefix(), u"Mon Mar 02 14:05:09 2015 - ");
  // The C runtime's local time ends with the year 3000, so no date can be formatted and the prefix
  // says "invalid".
  clock.SetSystemTime(SYSTEMTIME{3001, 1, 1, 1, 0, 0, 0, 0});
  EXPECT_EQ(FormatLogTimePrefix(), u"invalid - ");
}

}  // namespace
