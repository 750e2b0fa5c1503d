/*
 * Creates the notification-area icons on a hidden owner window and reads them back from the shell
 * to see what the user would get. The engine connection and the owner window come first, in the
 * fixture's constructor, since the icons are created on that window. The program's icon and the
 * VPN's share the owner and differ by id, while the VPN also has a window of its own that receives
 * its status events. The last test sends messages to the tray window and follows them into message
 * boxes, pending steps and the engine's journal.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/object/AppSandmoorDesktopHost.h"
#include "app/object/CTrayWnd.h"
#include "app/object/PendingSteps.h"
#include "app/object/TunnelixIcon.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixTray.h"
#include "shell/NotificationArea.h"
#include "suite/settings/Settings.h"
#include "win32/HotKeys.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace {

class Zm5_AppTrayIconsTest : public apptest::Zm5_AppFixture {
 protected:
  // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed connection or window
  // is recorded here and the test body still runs.
  Zm5_AppTrayIconsTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    EXPECT_TRUE(app_->OwnerWindow().CreateHidden());
  }
  // This body runs before the base class's destructor, so messages a test left in the thread's
  // queue are dropped and do not reach the next test.
  ~Zm5_AppTrayIconsTest() override { win32::testing::DiscardPending(); }

  HWND Owner() { return app_->OwnerWindow().GetSafeHwnd(); }
  std::optional<shell::TrayIcon> ProgramIcon() { return shell::FindTrayIcon(Owner(), kTrayIconId); }
  std::optional<shell::TrayIcon> VpnIcon() { return shell::FindTrayIcon(Owner(), TunnelixTray::kIconId); }
};

TEST_F(Zm5_AppTrayIconsTest, TheFirstStartShowsTheBalloonOnTheOwnersIcon) {
  app_->CreateTrayIcons(&app_->OwnerWindow(), true, u"Welcome", u"You are protected");
  const std::optional<shell::TrayIcon> icon = ProgramIcon();
  ASSERT_TRUE(icon) << "the owner's window gets the icon's events";
  EXPECT_EQ(icon->callbackMessage, WM_ZM_TRAY_ICON_CALLBACK);
  EXPECT_EQ(icon->tip, u"");
  EXPECT_EQ(icon->balloonTitle, u"Welcome");
  EXPECT_EQ(icon->balloonText, u"You are protected");
  // The VPN window is missing because this test writes none of the VPN state that the
  // parameterised test below sets up.
  EXPECT_EQ(app_->VpnTrayIcon().GetSafeHwnd(), nullptr) << "no VPN installed";
}

TEST_F(Zm5_AppTrayIconsTest, LaterStartsShowNoBalloon) {
  app_->CreateTrayIcons(&app_->OwnerWindow(), false, u"Welcome", u"You are protected");
  const std::optional<shell::TrayIcon> icon = ProgramIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->balloonTitle, u"");
  EXPECT_EQ(icon->balloonText, u"");
}

struct VpnCase {
  const char* name;
  std::optional<int32_t> showIcon;  // none: the setting is absent
  // With ShowIcon at 1, a value of 0 lets the icon show and 5 keeps it hidden.
  int32_t word1160;
  bool shown;
};

class Zm5_AppVpnTrayTest : public Zm5_AppTrayIconsTest, public ::testing::WithParamInterface<VpnCase> {};

TEST_P(Zm5_AppVpnTrayTest, TheVpnIconShowsOnlyWhenItsSettingAndStatusAllow) {
  const VpnCase& vpn = GetParam();
  // The engine state has to be in place before CreateTrayIcons, which decides once during that
  // call whether the VPN window exists and whether its icon is visible.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_tunnelix", 0), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixConnection", 3), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixWord1160", vpn.word1160), 0u);
  // An absent setting must stay unwritten, since it is a case of its own: it hides the icon just
  // as a stored 0 does.
  if (vpn.showIcon) {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://zemro5/Tunnelix/ShowIcon", *vpn.showIcon),
              0u);
  }
  app_->CreateTrayIcons(&app_->OwnerWindow(), false, u"", u"");
  const HWND window = app_->VpnTrayIcon().GetSafeHwnd();
  ASSERT_NE(window, nullptr) << "the VPN is installed";
  EXPECT_EQ(app_->VpnTrayIcon().IsIconHidden(), !vpn.shown);
  EXPECT_EQ(VpnIcon().has_value(), vpn.shown);
  MSG message{};
  // The event is taken from the queue before anything dispatches it. A hidden icon must have no
  // event waiting: the case "Shown" finds one carrying state 3, while "WordSet" has the window but
  // neither icon nor message.
  ASSERT_EQ(PeekMessageW(&message, window, WM_ZM_ENGINE_EVENT, WM_ZM_ENGINE_EVENT, PM_REMOVE) != FALSE, vpn.shown);
  if (vpn.shown) {
    EXPECT_EQ(message.wParam, EventCode(AppEvent::kTunnelixStatus));
    EXPECT_EQ(message.lParam, 3) << "the connection state";
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, Zm5_AppVpnTrayTest,
                         ::testing::Values(VpnCase{"Shown", 1, 0, true}, VpnCase{"SettingOff", 0, 0, false},
                                           VpnCase{"SettingAbsent", std::nullopt, 0, false},
                                           VpnCase{"WordSet", 1, 5, false}),
                         [](const ::testing::TestParamInfo<VpnCase>& info) { return std::string(info.param.name); });

TEST_F(Zm5_AppTrayIconsTest, TheVpnStateIsShownOnceWhileTheIconIsHidden) {
  TunnelixIcon icon(*app_, app_->VpnTrayIcon());
  icon.Show(3);
  EXPECT_TRUE(app_->VpnTrayIcon().IsIconHidden()) << "no VPN window";
  ASSERT_TRUE(app_->VpnTrayIcon().Create(&app_->OwnerWindow(), nullptr));
  // Once the window exists, the first Show reveals the icon with state 4. The following Show(3)
  // finds it visible and changes nothing, so after the queue is dispatched the shown state is
  // still 4.
  icon.Show(4);
  EXPECT_FALSE(app_->VpnTrayIcon().IsIconHidden());
  icon.Show(3);
  win32::testing::DispatchPending();
  EXPECT_EQ(app_->VpnTrayIcon().ShownState(), 4) << "the icon showed already";
}

TEST_F(Zm5_AppTrayIconsTest, TheTrayReachesTheApplication) {
  app_->CreateTrayIcons(&app_->OwnerWindow(), false, u"", u"");
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  // Creating the icons may leave steps and boxes behind; both records are emptied so that the
  // counts below belong to the hot key and the browser message.
  app::ClearPendingSteps();
  win32::ClearRecorders();
  AppSandmoorDesktopHost sandmoorDesktop(app_->TrayIcon());
  ASSERT_TRUE(sandmoorDesktop.RegisterSandmoorHotKey(1, 1, 0, 0, 0, '7'));
  // The key was registered as the character '7' but is pressed as Ctrl with the numeric pad's 7,
  // that is VK_NUMPAD0 + 7.
  EXPECT_TRUE(win32::PressHotKey(MOD_CONTROL, VK_NUMPAD0 + 7));
  PostMessageW(tray, WM_ZM_START_BROWSER, 0, 0);
  win32::testing::DispatchPending();
  // The browser's start asks whether the browser is wanted, which only the HTML set-up decides.
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u) << "the hot key's switch tells the user the safe desktop is off";
  win32::ClearRecorders();
  EXPECT_FALSE(app_->IsBrowserInitialized());
  EXPECT_TRUE(sandmoorDesktop.RegisterSandmoorHotKey(0, 0, 0, 0, 0, ' '));
  // The journal's length is remembered so that substr can cut off earlier calls. SendMessageW
  // returns after the message is handled, so the remainder is complete and its order can be
  // compared exactly.
  const std::string journal = Journal();
  SendMessageW(tray, WM_ZM_RELOAD_ENGINE_LANGUAGE, 0, 0);
  // The product state is read anew, the engine's language followed, the icon settings applied again.
  EXPECT_EQ(Journal().substr(journal.size()),
            "IsProgramUpToDate(0) -> 0\nGetEdition() -> 1\nGetEdition() -> 1\nReloadLanguage() -> 0\n"
            "GetPropertyInt(zemrocfg://zemro5/Languages/Engine) -> 2\n"
            "GetPropertyInt(zemrocfg://zemro5/ZMVX/ShowTaskbarIcon) -> 2\n"
            "GetPropertyInt(zemrocfg://zemro5/UserInterface/AnimateIcon) -> 2\n");
}

}  // namespace
