/*
 * Tests the VPN's tray icon against a simulated engine, a manual clock and a recording sink. State
 * reaches the tray in two ways: by a posted engine event, or by the tray's own periodic look at
 * the engine while its icon shows. The tests move the state or the clock, dispatch pending
 * messages, then compare the remembered state with the icon found in the notification area.
 */
#include "notify/TunnelixTray.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "notify/TrayWindowMessages.h"
#include "shell/NotificationArea.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "RecordingTraySink.h"

namespace {

using notifytest::IconOf;

std::filesystem::path ProgramFolder() {
  std::filesystem::path folder;
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

class TunnelixTrayTest : public ::testing::Test {
 protected:
  // The sink hands this core to the tray on request, so it must be set before a test creates or
  // shows the tray.
  TunnelixTrayTest() { sink_.core = &engine_.Core(); }
  ~TunnelixTrayTest() override { win32::testing::DiscardPending(); }

  std::optional<shell::TrayIcon> Icon() { return shell::FindTrayIcon(tray_.GetSafeHwnd(), TunnelixTray::kIconId); }
  void Show(int32_t state) {
    PostMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, kEngineEventTunnelixState, state);
    win32::testing::DispatchPending();
  }

  machine::TemporaryPrefix prefix_;
  // The member order matters: the program folder is mapped within the prefix, so the prefix comes
  // first, and the clock is in place before the tray and still there when the tray goes.
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  notifytest::RecordingTraySink sink_;
  TunnelixTray tray_{sink_};
};

TEST_F(TunnelixTrayTest, TheWindowIsMadeWithItsIconHidden) {
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_EQ(tray_.ShownState(), TunnelixTray::kDisconnected);
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(200)));
  EXPECT_EQ(FindWindowW(u"kdw_zm_tunnelix_tray_icon_wndclass", u"TunnelixTrayIcon"), tray_.GetSafeHwnd());
  EXPECT_FALSE(IsWindowVisible(tray_.GetSafeHwnd()));
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_FALSE(Icon());
}

TEST_F(TunnelixTrayTest, ShowingAddsTheIconAndTheStateChoosesItsLook) {
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(200)));
  ASSERT_TRUE(tray_.ShowIcon());
  EXPECT_FALSE(tray_.IsIconHidden());
  ASSERT_TRUE(Icon());
  EXPECT_EQ(Icon()->callbackMessage, TunnelixTray::kCallbackMessage);
  EXPECT_EQ(Icon()->icon, IconOf(200));
  struct Case {
    int32_t state;
    UINT icon;
    const char16_t* tip;
  };
  // States 4 and 5 share an icon and differ in their tip, while 7 and 2 go back to the icon given
  // to Create. Ending on 2 prepares the check below.
  for (const Case& c : {Case{3, 201, u"text 61307"}, Case{4, 202, u"text 61309"}, Case{5, 202, u"text 61310"},
                        Case{7, 200, u"text 61308"}, Case{2, 200, u"text 61308"}}) {
    Show(c.state);
    EXPECT_EQ(tray_.ShownState(), c.state);
    EXPECT_EQ(Icon()->icon, IconOf(c.icon)) << c.state;
    EXPECT_EQ(Icon()->tip, c.tip) << c.state;
  }
  // The value 3 is also a valid VPN state, so a tray that ignored the kind of event would now show
  // 3 instead of 2.
  SendMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, kEngineEventProtectionState, 3);
  EXPECT_EQ(tray_.ShownState(), 2) << "only the VPN's event is its";
}

TEST_F(TunnelixTrayTest, TheStateIsLookedAtEveryFiveMinutesWhileTheIconShows) {
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(200)));
  ASSERT_TRUE(tray_.ShowIcon());
  // This changes the engine's state without sending an event, so the tray can learn of it just by
  // looking.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixConnection", 3), 0u);
  // Five minutes are 300000 ms. One millisecond short of that the old state must remain, and the
  // next one brings the look.
  clock_.Advance(299999);
  win32::testing::DispatchPending();
  EXPECT_EQ(tray_.ShownState(), 2);
  clock_.Advance(1);
  win32::testing::DispatchPending();
  EXPECT_EQ(tray_.ShownState(), 3);
  EXPECT_EQ(Icon()->icon, IconOf(201));

  ASSERT_TRUE(tray_.HideIcon());
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_FALSE(Icon());
  // Cleared after hiding, so anything in the journal later would come from a timer that was still
  // running.
  engine_.ClearJournal();
  clock_.Advance(300000);
  win32::testing::DispatchPending();
  EXPECT_EQ(engine_.Journal(), "") << "no looking while hidden";
}

TEST_F(TunnelixTrayTest, TheIconGoesWithTheTray) {
  HWND window = nullptr;
  {
    // A separate tray in an inner scope lets the test outlive it; the saved handle is then used to
    // look for what it left behind.
    TunnelixTray tray(sink_);
    ASSERT_TRUE(tray.Create(nullptr, IconOf(200)));
    ASSERT_TRUE(tray.ShowIcon());
    window = tray.GetSafeHwnd();
    EXPECT_TRUE(shell::FindTrayIcon(window, TunnelixTray::kIconId));
  }
  EXPECT_FALSE(shell::FindTrayIcon(window, TunnelixTray::kIconId));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
