#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/RemoteContentLog.h"
#include "remotecontent/Zm5_GoogleTrackingModule.h"
#include "remotecontent/Zm5_UITrackingModule.h"
#include "suite/settings/Settings.h"

namespace {

constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

void WriteRemoteContent(const char16_t* text) { writeRemoteContentLog(text); }
void WriteUiTracking(const char16_t* text) { Zm5_UITrackingModule().Log(2, text); }

// The two logs share their format and differ in name and limit.
struct LogKind {
  const char* name;
  void (*write)(const char16_t* text);
  const char16_t* log;
  const char16_t* old;
  uint64_t limit;
};
const LogKind kLogs[] = {
    {"remote content", &WriteRemoteContent, u"\\log\\HtmlRemoteContent.log", u"\\log\\HtmlRemoteContent.old", 512000},
    {"UI tracking", &WriteUiTracking, u"\\Log\\UITracking.log", u"\\Log\\UITracking.old", 51200},
};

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
  TrackingLogsTest() : zone_(TIME_ZONE_INFORMATION{.Bias = -60}) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value(kDataFolder);
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::create_directories(Host(u"\\log"));
  }

  static std::filesystem::path Host(const std::u16string& inDataFolder) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kDataFolder + inDataFolder, host), 0u);
    return host;
  }
  static std::optional<std::string> Bytes(const std::u16string& inDataFolder) {
    std::ifstream file(Host(inDataFolder), std::ios::binary);
    if (!file) {
      return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  static void Fill(const std::u16string& inDataFolder, const std::string& bytes) {
    std::ofstream(Host(inDataFolder), std::ios::binary) << bytes;
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  crt::ScopedTimeZone zone_;
};

TEST_F(TrackingLogsTest, EachEntryIsAStampedLineOfUtf16AfterOneMark) {
  for (const LogKind& log : kLogs) {
    log.write(u"first <&> popup");
  }
  clock_.Advance(3661 * 1000);
  for (const LogKind& log : kLogs) {
    log.write(u"second");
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
      const uint64_t before = log.limit - kEntryBytes - (reachesLimit ? 0 : 1);
      Fill(log.log, std::string(before, 'a'));
      Fill(log.old, "previous");
      log.write(u"x");
      const std::string name = std::string(log.name) + (reachesLimit ? " at its limit" : " below it");
      if (reachesLimit) {
        EXPECT_EQ(Bytes(log.log), std::nullopt) << name;
        EXPECT_EQ(Bytes(log.old)->size(), log.limit) << name;
        log.write(u"y");
        EXPECT_EQ(Bytes(log.log), Utf16LeBytes(u"\uFEFFWed Jan 01 01:00:00 2025 - y\n")) << name;
      } else {
        EXPECT_EQ(Bytes(log.log)->size(), log.limit - 1) << name;
        EXPECT_EQ(Bytes(log.old), "previous") << name;
      }
    }
  }
}

TEST_F(TrackingLogsTest, WithoutTheLogFolderNothingIsWrittenAnywhere) {
  std::filesystem::remove_all(Host(u"\\log"));
  for (const LogKind& log : kLogs) {
    log.write(u"lost");
  }
  EXPECT_FALSE(std::filesystem::exists(Host(u"\\log")));
}

TEST(UiTrackingModule, TakesPageViewsAndWhatMentionsAPopup) {
  struct Row {
    int32_t kind;
    const char16_t* text;
    bool accepted;
  };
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
  machine::TemporaryPrefix prefix_;
};

TEST_F(GoogleTrackingModuleTest, TakesUiEventsAndTrackedCommandsButNoPageView) {
  struct Row {
    const char16_t* setting;  // null: not set
    int32_t kind;
    const char16_t* label;
    bool accepted;
  };
  const Row rows[] = {
      {nullptr, 2, u"start_scan", false},
      {nullptr, 0, u"sound_settings", true},
      {nullptr, 1, u"start_scan", true},
      {nullptr, 1, u"{load_page:page_update}{click_button:#show_interstitial_or_update}", true},
      {nullptr, 1, u"tools_fw_on", true},
      {nullptr, 1, u"activepro_securedns_off", true},
      {nullptr, 1, u"Start_Scan", false},
      {nullptr, 1, u"sound_settings", false},
      // With nothing set the empty name is tracked: script clicks carry no command.
      {nullptr, 1, u"", true},
      {u"sound_settings,mute", 1, u"sound_settings", true},
      {u"sound_settings,mute", 1, u"", false},
      {u"sound_settings,,mute", 1, u"", true},
      {u"sound_settings,", 1, u"", true},
      {u"sound_settings, mute", 1, u"mute", false},
  };
  for (const Row& row : rows) {
    if (row.setting != nullptr) {
      ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"TrackingCommands", row.setting), 0u);
    }
    const Zm5_GoogleTrackingModule module;
    EXPECT_EQ(module.Accepts({u"/x/y", row.label, row.kind}), row.accepted)
        << (row.setting != nullptr ? "set " : "unset ") << row.kind;
  }
}

}  // namespace
