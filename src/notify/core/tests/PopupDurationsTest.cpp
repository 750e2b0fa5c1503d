/*
 * Checks how many seconds a popup stays open, by message type or by remote element, and which
 * answer a remote kind gets from IsSpecialPopupType. The durations are settings under
 * zemro5/Common, which the tests write through the engine or through the settings module. Defaults
 * are looked at before the first write, while the temporary prefix holds no durations yet.
 */
#include "notify/core/PopupDurations.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/settings/Settings.h"

namespace {

std::filesystem::path ProgramFolder() {
  std::filesystem::path folder;
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

class PopupDurationsTest : public ::testing::Test {
 protected:
  void Set(const char16_t* name, int32_t seconds) {
    ASSERT_EQ(core().SetPropertyInt((std::u16string(u"zemrocfg://zemro5/Common/") + name).c_str(), seconds), 0u);
  }
  IZemroCore& core() { return engine_.Core(); }

  // Declared before the engine, whose construction maps the program folder and so needs the prefix
  // in place.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
};

TEST_F(PopupDurationsTest, EachMessageTypeReadsItsColourOrStaysThirtySeconds) {
  EXPECT_EQ(GetPopupDurationByType(&core(), 0), 30) << "nothing set";
  Set(u"PopupDurationBlue", 11);
  Set(u"PopupDurationGreen", 12);
  Set(u"PopupDurationRed", 13);
  Set(u"PopupDurationOrange", 14);
  Set(u"PopupDurationSnxInfo", 16);
  struct Case {
    int32_t type;
    int32_t seconds;
  };
  // The five settings hold different numbers, so the result tells which one was read: 0, 8, 11 and
  // 12 share blue, and 4 and 5 share orange. Types without a setting, -1 among them, stay at 30
  // even now.
  const Case cases[] = {{0, 11}, {1, 30}, {2, 12}, {3, 13},  {4, 14},  {5, 14},  {6, 16},
                        {7, 30}, {8, 11}, {9, 30}, {10, 30}, {11, 11}, {12, 11}, {-1, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetPopupDurationByType(&core(), c.type), c.seconds) << "type " << c.type;
  }
  EXPECT_EQ(GetPopupDurationByType(nullptr, 0), 30);
}

TEST_F(PopupDurationsTest, RemoteElementsTakeTheirColourOrFortySecondsUnlessRemotePopupDurationIsSet) {
  EXPECT_EQ(GetRemotePopupDuration(&core(), 80), 30) << "nothing set";
  EXPECT_EQ(GetRemotePopupDuration(&core(), 93), 40);
  Set(u"PopupDurationGreen", 12);
  Set(u"PopupDurationRed", 13);
  EXPECT_EQ(GetRemotePopupDuration(&core(), 80), 12);
  EXPECT_EQ(GetRemotePopupDuration(&core(), 81), 13);
  // Element 93 has a fixed 40 seconds, while 80 follows green and 81 follows red.
  EXPECT_EQ(GetRemotePopupDuration(&core(), 93), 40) << "no lookup for the long elements";

  // This setting goes before both the colours and the fixed 40 seconds. Its value is handed on as
  // it stands, even when negative.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"RemotePopupDuration", -5), 0u);
  EXPECT_EQ(GetRemotePopupDuration(&core(), 80), -5);
  EXPECT_EQ(GetRemotePopupDuration(&core(), 93), -5);
}

// The answer is a number, 0 for the first list and 1 for the second. The kinds form no plain
// range: 5 and 7 lie between kinds that give 0, and 140 differs from both its neighbours.
TEST(IsSpecialPopupTypeTest, OnlyTheListedRemoteKindsAreShownAtOnce) {
  for (int32_t kind : {0, 1, 2, 3, 4, 6, 8, 9, 10, 15, 16, 19, 20, 21, 140}) {
    EXPECT_EQ(IsSpecialPopupType(kind), 0) << kind;
  }
  for (int32_t kind : {5, 7, 11, 14, 17, 18, 22, 139, 141, -1}) {
    EXPECT_EQ(IsSpecialPopupType(kind), 1) << kind;
  }
}

}  // namespace
