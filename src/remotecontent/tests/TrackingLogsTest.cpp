/*
 * Runs the two text logs and the two tracking modules against a temporary data folder and
 * settings. The log tests go through one table, so both logs must keep the same stamp, encoding
 * and roll-over and may differ only in path and limit. Clock and time zone are replaced for the
 * fixture's lifetime, which makes every expected stamp a constant. The module tests ask what each
 * module accepts, and for the analytics module also which page prefix and account it adds to a
 * hit.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/RemoteContentLog.h"
#include "remotecontent/Zm5_GoogleTrackingModule.h"
#include "remotecontent/Zm5_UITrackingModule.h"
#include "suite/settings/Settings.h"

namespace {

void WriteRemoteContent(const char16_t* text) { writeRemoteContentLog(text); }
// The module is a temporary, so nothing but the file itself carries over from one entry to the
// next. The kind passed here does not show in the written line.
void WriteUiTracking(const char16_t* text) { Zm5_UITrackingModule().Log(2, text); }

// The two logs share their format and differ in name and limit.
struct LogKind {
  const char* name;
  void (*write)(const char16_t* text);
  // Both paths are relative to the data folder; the second is where a full log is moved.
  const char16_t* log;
  const char16_t* old;
  // Counted in bytes of the file, not in UTF-16 units.
  uint64_t limit;
};
const LogKind kLogs[] = {
    {"remote content", &WriteRemoteContent, u"\\log\\HtmlRemoteContent.log", u"\\log\\HtmlRemoteContent.old", 512000},
    {"UI tracking", &WriteUiTracking, u"\\Log\\UITracking.log", u"\\Log\\UITracking.old", 51200},
};

// The low byte goes first, so the mark U+FEFF becomes FF FE. Expected text is compared as raw
// bytes, which also catches a wrong byte order or an added carriage return.
std::string Utf16LeBytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

class TrackingLogsTest : public testing::Test {
 protected:
  // One hour east of UTC, so the stamp shows local time.
  TrackingLogsTest() : zone_(TIME_ZONE_INFORMATION{.Bias = -60}) { remotecontenttest::UseDataFolderWithLogFolder(); }

  // Gives no value when the file cannot be opened, so a test can tell a missing log from an empty
  // one.
  static std::optional<std::string> Bytes(const std::u16string& inDataFolder) {
    std::ifstream file(remotecontenttest::InDataFolder(inDataFolder), std::ios::binary);
    if (!file) {
      return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  static void Fill(const std::u16string& inDataFolder, const std::string& bytes) {
    // Opening for output truncates, so earlier content is replaced; the unnamed stream closes at
    // the end of the statement, before the log under test opens the file.
    std::ofstream(remotecontenttest::InDataFolder(inDataFolder), std::ios::binary) << bytes;
  }

  machine::TemporaryPrefix prefix_;
  // Must stay declared before scopedClock_, which is constructed from it and has to be destroyed
  // first.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  crt::ScopedTimeZone zone_;
};

TEST_F(TrackingLogsTest, EachEntryIsAStampedLineOfUtf16AfterOneMark) {
  for (const LogKind& log : kLogs) {
    log.write(u"first <&> popup");
  }
  // 3661 seconds are 1 h, 1 min and 1 s, which moves the local stamp from 01:00:00 to 02:01:01.
  clock_.Advance(3661 * 1000);
  for (const LogKind& log : kLogs) {
    log.write(u"second");
    // The whole file is compared, so a second mark before the second entry would fail here.
    EXPECT_EQ(Bytes(log.log),
              Utf16LeBytes(u"\uFEFFWed Jan 01 01:00:00 2025 - first <&> popup\nWed Jan 01 02:01:01 2025 - second\n"))
        << log.name;
  }
}

TEST_F(TrackingLogsTest, TheEntryThatBringsALogToItsLimitIsItsLast) {
  // "x" makes an entry of 29 units, 58 bytes.
  constexpr uint64_t kEntryBytes = 58;
  for (const LogKind& log : kLogs) {
    for (const bool reachesLimit : {false, true}) {
      // For the limit 512000 the file starts with 511942 bytes and ends at exactly 512000, or
      // starts with 511941 and ends one byte short. This pins the comparison as "at or above", not
      // "above".
      const uint64_t before = log.limit - kEntryBytes - (reachesLimit ? 0 : 1);
      Fill(log.log, std::string(before, 'a'));
      Fill(log.old, "previous");
      log.write(u"x");
      const std::string name = std::string(log.name) + (reachesLimit ? " at its limit" : " below it");
      if (reachesLimit) {
        // The log is moved away by the very write that fills it, not by the one after.
        EXPECT_EQ(Bytes(log.log), std::nullopt) << name;
        // The old log now has the full size, so the earlier "previous" was replaced, not appended
        // to.
        EXPECT_EQ(Bytes(log.old)->size(), log.limit) << name;
        // The next entry starts a new file, which therefore begins with its own mark.
        log.write(u"y");
        EXPECT_EQ(Bytes(log.log), Utf16LeBytes(u"\uFEFFWed Jan 01 01:00:00 2025 - y\n")) << name;
      } else {
        EXPECT_EQ(Bytes(log.log)->size(), log.limit - 1) << name;
        EXPECT_EQ(Bytes(log.old), "previous") << name;
      }
    }
  }
}

TEST_F(TrackingLogsTest, ASuppressedPopupIsOneLineOfEightyUnitsInEnglishLocalTime) {
  // The time is UTC and becomes 22:13:20 one hour east. The day of the week is left zero here, yet
  // the line must say Tue, so it has to follow from the date.
  clock_.SetSystemTime(SYSTEMTIME{.wYear = 2023, .wMonth = 11, .wDay = 14, .wHour = 21, .wMinute = 13, .wSecond = 20});
  const std::u16string line = u"Tue Nov 14 22:13:20 2023 - /popup/popup_suppressed - silent mode or full screen\n";
  // Guards the expected text itself: 80 units make 160 bytes, the mark not included.
  ASSERT_EQ(line.size() * 2, 160u);
  Zm5_UITrackingModule().Log(0, u"/popup/popup_suppressed - silent mode or full screen");
  EXPECT_EQ(Bytes(u"\\Log\\UITracking.log"), Utf16LeBytes(u"\uFEFF" + line));
}

TEST_F(TrackingLogsTest, WithoutTheLogFolderNothingIsWrittenAnywhere) {
  std::filesystem::remove_all(remotecontenttest::InDataFolder(u"\\log"));
  for (const LogKind& log : kLogs) {
    log.write(u"lost");
  }
  // Looks for the folder rather than the files, so a writer that created the missing folder on
  // demand would fail too.
  EXPECT_FALSE(std::filesystem::exists(remotecontenttest::InDataFolder(u"\\log")));
}

TEST(UiTrackingModule, TakesPageViewsAndWhatMentionsAPopup) {
  struct Row {
    int32_t kind;
    const char16_t* text;
    bool accepted;
  };
  // Kind 2 passes whatever its text is. Other kinds need "popup" somewhere in the text, in lower
  // case: "no_popup_here" passes and "Popup" does not. The label is the same in all rows and plays
  // no part.
  const Row rows[] = {{2, u"IDR_HTM_PAGE_STATUS", true},
                      {0, u"/popup/popup_suppressed", true},
                      {1, u"/dialog/no_popup_here", true},
                      {0, u"/page/status", false},
                      {1, u"/dialog/Popup", false}};
  const Zm5_UITrackingModule module;
  for (const Row& row : rows) {
    EXPECT_EQ(module.Accepts({row.text, u"start_scan", row.kind}), row.accepted) << row.kind;
  }
}

class GoogleTrackingModuleTest : public testing::Test {
 protected:
  // The edition is handed over as a function, so the module can ask for it anew whenever it needs
  // it.
  static Zm5_GoogleTrackingModule Module(int32_t edition = 2) {
    return Zm5_GoogleTrackingModule([edition] { return edition; });
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(GoogleTrackingModuleTest, TakesUiEventsAndTrackedCommandsButNoPageView) {
  struct Row {
    const char16_t* setting;  // null: not set
    int32_t kind;
    const char16_t* label;
    bool accepted;
  };
  // Kind 2 is refused and kind 0 taken whatever the label. Kind 1 depends on an exact,
  // case-sensitive match with the built-in names or the setting's comma-separated ones. Blanks
  // count: "sound_settings, mute" tracks " mute" but not "mute". The setting adds to the built-in
  // names, as the last row shows with start_scan.
  const Row rows[] = {
      {nullptr, 2, u"start_scan", false},
      {nullptr, 0, u"sound_settings", true},
      {nullptr, 0, u"", true},
      {nullptr, 1, u"start_scan", true},
      {nullptr, 1, u"load_page", true},
      {nullptr, 1, u"{load_page:page_update}{click_button:#show_interstitial_or_update}", true},
      {nullptr, 1, u"tools_fw_on", true},
      {nullptr, 1, u"tools_telvora_on", true},
      {nullptr, 1, u"tools_telvora_off", true},
      {nullptr, 1, u"activepro_securedns_off", true},
      {nullptr, 1, u"Start_Scan", false},
      {nullptr, 1, u"Load_page", false},
      {nullptr, 1, u"start_scan ", false},
      {nullptr, 1, u"upgrade_offer", false},
      {nullptr, 1, u"tools_wandergate_on", false},
      {nullptr, 1, u"sound_settings", false},
      // With nothing set the empty name is tracked: script clicks carry no command.
      {nullptr, 1, u"", true},
      {u"", 1, u"", true},
      {u"sound_settings,mute", 1, u"sound_settings", true},
      {u"sound_settings,mute", 1, u"", false},
      {u"sound_settings,,mute", 1, u"", true},
      {u"sound_settings,", 1, u"", true},
      {u"sound_settings, mute", 1, u"mute", false},
      {u"sound_settings, mute", 1, u" mute", true},
      {u"sound_settings, mute", 1, u"start_scan", true},
  };
  for (const Row& row : rows) {
    // A null row neither writes nor clears the setting, so the unset rows must stay ahead of the
    // first row that sets one.
    if (row.setting != nullptr) {
      ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"TrackingCommands", row.setting), 0u);
    }
    const Zm5_GoogleTrackingModule module = Module();
    EXPECT_EQ(module.Accepts({u"/x/y", row.label, row.kind}), row.accepted)
        << (row.setting != nullptr ? "set " : "unset ") << row.kind << " " << crt::Utf16ToUtf8(row.label);
  }
}

TEST_F(GoogleTrackingModuleTest, ThePagePrefixNamesTheEditionAtEachHit) {
  struct Row {
    int32_t edition;
    const char16_t* prefix;
  };
  const Row rows[] = {{1, u"/st-2015"},  {2, u"/ad-2015"},  {3, u"/co-2015"}, {12, u"/su-2015"},
                      {14, u"/wp-2015"}, {13, u"/xx-2015"}, {4, u"/xx-2015"}, {0, u"/xx-2015"}};
  int32_t edition = 0;
  // One module serves all rows and reads the variable through the reference. Had it kept the
  // edition from its construction, 0, each row would give "/xx-2015".
  Zm5_GoogleTrackingModule module([&edition] { return edition; });
  for (const Row& row : rows) {
    edition = row.edition;
    // Starts with text in it to show that the prefix is appended and nothing is overwritten.
    std::u16string hit = u"click";
    module.GetPagePrefix(hit);
    EXPECT_EQ(hit, std::u16string(u"click") + row.prefix) << row.edition;
  }
}

TEST_F(GoogleTrackingModuleTest, TheAccountIsTheSettingOrABuiltInIdOfTheSameForm) {
  Zm5_GoogleTrackingModule module = Module();
  const std::u16string builtIn = module.GetAccountId();
  ASSERT_EQ(builtIn.size(), 13u);
  for (size_t index = 0; index < builtIn.size(); ++index) {
    const char16_t unit = builtIn[index];
    // The form is two capitals, a dash, seven digits, a dash and two digits: 13 units with dashes
    // at 2 and 10.
    const bool fits = index < 2                   ? (unit >= u'A' && unit <= u'Z')
                      : index == 2 || index == 10 ? unit == u'-'
                                                  : (unit >= u'0' && unit <= u'9');
    EXPECT_TRUE(fits) << index;
  }
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"GAAccountID", u"CD-7654321-09"), 0u);
  // The same module gave the built-in id before, so the setting must be looked up at each call.
  EXPECT_EQ(module.GetAccountId(), u"CD-7654321-09");
}

}  // namespace
