/*
 * Drives a TunnelixTray against a recording host, a simulated engine and a manual clock, then
 * looks at the icon registered in the notification area. A state reaches the tray either as a
 * posted engine event or through the tray's own reading of the engine property, which happens on a
 * five-minute timer and when the menu is adjusted. Icons carry their resource id in their bitmap
 * width, so a test can tell from the shown copy which picture was chosen. Time moves only through
 * the manual clock, and timer work is seen only after pending messages have been dispatched.
 */
#include "notify/core/TunnelixTray.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTraySink.h"
#include "crt/Clock.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/NotificationArea.h"
#include "suite/settings/Settings.h"
#include "win32/Menus.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

using notifytest::ProgramFolder;

// The width is the id minus this base: 200 gives a bitmap 10 pixels wide, 204 one of 14. An id
// used here must be greater than the base, because a bitmap needs a positive width.
constexpr UINT kIdWidthBase = 190;

// Icons whose picture tells their resource id (its width), so copies can be told apart.
HICON MakeIcon(UINT id) {
  ICONINFO info;
  info.hbmColor = CreateBitmap(static_cast<int>(id - kIdWidthBase), 4, 1, 32, nullptr);
  info.hbmMask = CreateBitmap(static_cast<int>(id - kIdWidthBase), 4, 1, 1, nullptr);
  const HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps into the icon, so the originals still belong to this
  // function and would leak if they were not deleted.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return icon;
}

UINT IdOf(HICON icon) {
  ICONINFO info;
  // A missing or unreadable icon answers 0, which no test expects as an id, so the comparison
  // fails instead of crashing.
  if (icon == nullptr || !GetIconInfo(icon, &info)) {
    return 0;
  }
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  // GetIconInfo creates fresh bitmaps on each call and the caller owns them. They go only after
  // the width has been read.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return static_cast<UINT>(bitmap.bmWidth) + kIdWidthBase;
}

// Notes what the tray asks of its host. Tests make pictures unavailable through missingIcons and
// make the status unreadable by setting core to null.
class RecordingVpnHost final : public TunnelixTrayHost {
 public:
  IZemroCore* EngineCore() override { return core; }
  HICON LoadVpnIcon(UINT id) override {
    // The request is recorded before the answer is chosen, so an id listed as missing still
    // appears in loadedIcons.
    loadedIcons.push_back(id);
    return std::find(missingIcons.begin(), missingIcons.end(), id) != missingIcons.end() ? nullptr : MakeIcon(id);
  }
  std::u16string LoadVpnText(UINT id) override { return u"text " + ToText(id); }
  HMENU LoadVpnMenu(UINT id) override {
    menus.push_back(id);
    // Null means there is no menu to open, so a right click can be tested without a popup waiting
    // for input.
    return nullptr;
  }
  // The prefix separates commands from the main window call. Both go into one list so that their
  // relative order can be checked.
  void RunVpnCommand(const std::u16string& command) override { commands.push_back(u"command " + command); }
  void ShowMainWindow() override { commands.push_back(u"show main window"); }

  static std::u16string ToText(UINT id) {
    std::u16string text;
    for (const char c : std::to_string(id)) {
      text.push_back(static_cast<char16_t>(c));
    }
    return text;
  }

  IZemroCore* core = nullptr;
  std::vector<UINT> missingIcons;
  std::vector<UINT> loadedIcons;
  std::vector<UINT> menus;
  std::vector<std::u16string> commands;
};

class TunnelixTrayTest : public ::testing::Test {
 protected:
  TunnelixTrayTest() { host_.core = &engine_.Core(); }
  // Drops messages still queued on this thread so the next test does not receive them. The body
  // runs before the members are destroyed, so the tray still exists here.
  ~TunnelixTrayTest() override { win32::testing::DiscardPending(); }

  std::optional<shell::TrayIcon> Icon() { return shell::FindTrayIcon(tray_.GetSafeHwnd(), TunnelixTray::kIconId); }
  // Needs a shown icon, as the optional is dereferenced without a check.
  UINT ShownId() { return IdOf(Icon()->icon); }
  // Returns void because the ASSERT macros can only be used in such functions.
  void ShowIconWithState(int32_t state) {
    ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
    ASSERT_TRUE(tray_.ShowIcon());
    Show(state);
  }
  void Show(int32_t state) {
    // The event code travels in wParam and the state in lParam. The message is posted, so it is
    // handled only by the dispatch that follows.
    PostMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTunnelixStatus), state);
    win32::testing::DispatchPending();
  }
  void Advance(DWORD milliseconds) {
    // The clock moves first, so that timers falling due within the step are handled by the
    // dispatch before this returns.
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  static void SetConnection(int32_t state) {
    // Changes only the engine's property and sends no event, so the tray learns of it the next
    // time it reads the status.
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixConnection", state), 0u);
  }
  static std::u16string Tip(UINT id) { return u"text " + RecordingVpnHost::ToText(id); }

  // The declaration order matters. The prefix exists before ProgramFolder() is evaluated for the
  // engine, the manual clock is installed before the tray is built, and tray_ comes last so that
  // it is destroyed while the host, clock and engine it works with are still alive.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RecordingVpnHost host_;
  TunnelixTray tray_{host_};
};

TEST_F(TunnelixTrayTest, TheWindowIsMadeWithItsIconHidden) {
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_EQ(tray_.ShownState(), 2);
  ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
  EXPECT_EQ(FindWindowW(u"kdw_zm_tunnelix_tray_icon_wndclass", u"TunnelixTrayIcon"), tray_.GetSafeHwnd());
  EXPECT_FALSE(IsWindowVisible(tray_.GetSafeHwnd()));
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_FALSE(Icon());
  EXPECT_TRUE(host_.loadedIcons.empty()) << "the pictures come with the icon";
}

TEST_F(TunnelixTrayTest, ShowingAddsTheIconAndLoadsItsPicturesOnce) {
  ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
  ASSERT_TRUE(tray_.ShowIcon());
  EXPECT_FALSE(tray_.IsIconHidden());
  ASSERT_TRUE(Icon());
  EXPECT_EQ(Icon()->callbackMessage, TunnelixTray::kCallbackMessage);
  EXPECT_EQ(ShownId(), 200u);
  // One load each for the connected picture 201, the disconnected picture 200 and the three
  // animation frames 202 to 204, in this order.
  EXPECT_EQ(host_.loadedIcons, (std::vector<UINT>{201, 200, 202, 203, 204}));
}

TEST_F(TunnelixTrayTest, EachStateHasItsPictureAndTooltip) {
  struct Case {
    int32_t state;
    UINT icon;
    UINT tip;
  };
  ShowIconWithState(2);
  // States 4 and 5 share the first frame 202 and differ only in their tooltip, while 0, 2 and 7
  // all show 200. The last case goes back to state 2, which the check after the loop relies on.
  for (const Case& c : {Case{3, 201, 61307}, Case{4, 202, 61309}, Case{5, 202, 61310}, Case{7, 200, 61308},
                        Case{0, 200, 61308}, Case{2, 200, 61308}}) {
    Show(c.state);
    EXPECT_EQ(tray_.ShownState(), c.state);
    EXPECT_EQ(ShownId(), c.icon) << c.state;
    EXPECT_EQ(Icon()->tip, Tip(c.tip)) << c.state;
  }
  // Carries state 3 under a different event code. A tray that ignored the code would change from 2
  // to 3.
  SendMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kStatusChanged), 3);
  EXPECT_EQ(tray_.ShownState(), 2) << "only the VPN's event is its";
}

TEST_F(TunnelixTrayTest, ConnectingAnimatesEveryHalfSecondUntilConnected) {
  ShowIconWithState(4);
  std::vector<UINT> shown{ShownId()};
  // Each round stops 1 ms short of the interval and then completes it. The frames are 202 at the
  // start, 203 at 500 ms, 204 at 1000 ms and 202 again at 1500 ms.
  for (int step = 0; step < 3; ++step) {
    Advance(499);
    EXPECT_EQ(ShownId(), shown.back()) << "not before 500 ms";
    Advance(1);
    shown.push_back(ShownId());
  }
  EXPECT_EQ(shown, (std::vector<UINT>{202, 203, 204, 202}));
  Show(3);
  EXPECT_EQ(ShownId(), 201u);
  EXPECT_EQ(Icon()->tip, Tip(61307));
  // Long enough for three more frames if the timer were still running.
  Advance(1500);
  EXPECT_EQ(ShownId(), 201u) << "the animation stopped";
}

TEST_F(TunnelixTrayTest, AStateAgainStartsTheAnimationAtItsFirstFrame) {
  ShowIconWithState(5);
  Advance(500);
  ASSERT_EQ(ShownId(), 203u);
  // Moving from state 5 to 4 while 203 is showing returns to 202. After another 500 ms a leftover
  // first timer would have advanced the picture twice, to 204.
  Show(4);
  EXPECT_EQ(ShownId(), 202u);
  Advance(500);
  EXPECT_EQ(ShownId(), 203u) << "one timer, not two";
}

TEST_F(TunnelixTrayTest, AMissingFrameIsLeftOutOfTheAnimation) {
  // With 202 absent the cycle consists of 203 and 204, so it starts at 203 and alternates between
  // the two.
  host_.missingIcons = {202};
  ShowIconWithState(4);
  EXPECT_EQ(ShownId(), 203u);
  Advance(500);
  EXPECT_EQ(ShownId(), 204u);
  Advance(500);
  EXPECT_EQ(ShownId(), 203u);
}

TEST_F(TunnelixTrayTest, WithoutFramesTheTransitionShowsTheDisconnectedPicture) {
  host_.missingIcons = {202, 203, 204};
  ShowIconWithState(5);
  EXPECT_EQ(ShownId(), 200u);
  // Only the picture falls back to 200; the tooltip is still the one for state 5.
  EXPECT_EQ(Icon()->tip, Tip(61310));
  Advance(500);
  EXPECT_EQ(ShownId(), 200u);
}

TEST_F(TunnelixTrayTest, TheStateIsLookedAtEveryFiveMinutesWhileTheIconShows) {
  ShowIconWithState(2);
  SetConnection(3);
  // 299999 ms plus the following 1 ms make 300000 ms, exactly five minutes, which pins the moment
  // of the reading.
  Advance(299999);
  EXPECT_EQ(tray_.ShownState(), 2);
  Advance(1);
  EXPECT_EQ(tray_.ShownState(), 3);
  EXPECT_EQ(ShownId(), 201u);

  ASSERT_TRUE(tray_.HideIcon());
  EXPECT_TRUE(tray_.IsIconHidden());
  EXPECT_FALSE(Icon());
  // Cleared after hiding, so any entry found later must come from an engine call made while the
  // icon was hidden.
  engine_.ClearJournal();
  Advance(300000);
  EXPECT_EQ(engine_.Journal(), "") << "no looking while hidden";
}

TEST_F(TunnelixTrayTest, AnUnreadableStatusKeepsTheShownState) {
  ShowIconWithState(3);
  // Without a core the reading due at five minutes fails. State 3 has to stay, not drop back to
  // the initial 2.
  host_.core = nullptr;
  Advance(300000);
  EXPECT_EQ(tray_.ShownState(), 3);
  EXPECT_EQ(ShownId(), 201u);
}

TEST_F(TunnelixTrayTest, TheMenuFollowsTheState) {
  struct Case {
    int32_t state;
    bool start;
    bool stop;
  };
  ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
  // No event is sent and no icon shown here, so AdjustMenu must read the state from the engine
  // itself. Start is offered in states 2, 5, 6 and 7, stop in 3 and 4, and neither in 0 and 1.
  for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false}, Case{3, false, true},
                        Case{4, false, true}, Case{5, true, false}, Case{6, true, false}, Case{7, true, false}}) {
    SetConnection(c.state);
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, TunnelixTray::kStartCommand, u"start");
    AppendMenuW(menu, MF_STRING, TunnelixTray::kStopCommand, u"stop");
    tray_.AdjustMenu(menu);
    EXPECT_EQ((GetMenuState(menu, TunnelixTray::kStartCommand, MF_BYCOMMAND) & MF_GRAYED) == 0, c.start) << c.state;
    EXPECT_EQ((GetMenuState(menu, TunnelixTray::kStopCommand, MF_BYCOMMAND) & MF_GRAYED) == 0, c.stop) << c.state;
    DestroyMenu(menu);
  }
}

TEST_F(TunnelixTrayTest, AnUnreadableStatusGreysBothItems) {
  ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
  host_.core = nullptr;
  const HMENU menu = CreatePopupMenu();
  // Both items are appended enabled, so the greying found below is the work of AdjustMenu.
  AppendMenuW(menu, MF_STRING, TunnelixTray::kStartCommand, u"start");
  AppendMenuW(menu, MF_STRING, TunnelixTray::kStopCommand, u"stop");
  tray_.AdjustMenu(menu);
  EXPECT_NE(GetMenuState(menu, TunnelixTray::kStartCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(menu, TunnelixTray::kStopCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyMenu(menu);
}

TEST_F(TunnelixTrayTest, ClicksAndCommandsRunTheirCommands) {
  ASSERT_TRUE(tray_.Create(nullptr, MakeIcon(200)));
  // An id other than the tray's own is answered with 0 and runs nothing; handled notifications
  // answer 1.
  EXPECT_EQ(tray_.OnTrayNotification(1213, WM_LBUTTONUP), 0) << "another icon";
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(SendMessageW(tray_.GetSafeHwnd(), TunnelixTray::kCallbackMessage, TunnelixTray::kIconId, WM_LBUTTONUP), 1);
  // The window is shown before the page is loaded into it.
  EXPECT_EQ(host_.commands, (std::vector<std::u16string>{u"show main window", u"command load_page:page_tunnelix"}));
  host_.commands.clear();
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, TunnelixTray::kStartCommand, 0);
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, TunnelixTray::kStopCommand, 0);
  EXPECT_EQ(host_.commands, (std::vector<std::u16string>{u"command app:start_tunnelix", u"command app:stop_tunnelix"}));
  // The host gives no menu, yet the notification counts as handled and the request for menu 1214
  // is recorded.
  EXPECT_EQ(tray_.OnTrayNotification(TunnelixTray::kIconId, WM_RBUTTONUP), 1) << "without a menu";
  EXPECT_EQ(host_.menus, std::vector<UINT>{1214});
  EXPECT_EQ(tray_.OnTrayNotification(TunnelixTray::kIconId, WM_MOUSEMOVE), 1);
}

TEST_F(TunnelixTrayTest, TheIconAndItsPicturesGoWithTheTray) {
  HWND window = nullptr;
  {
    // A local tray, because its destructor is under test: HideIcon is not called, so leaving the
    // scope has to remove both icon and window. The handle is kept outside to look for them
    // afterwards.
    TunnelixTray tray(host_);
    ASSERT_TRUE(tray.Create(nullptr, MakeIcon(200)));
    ASSERT_TRUE(tray.ShowIcon());
    window = tray.GetSafeHwnd();
    EXPECT_TRUE(shell::FindTrayIcon(window, TunnelixTray::kIconId));
  }
  EXPECT_FALSE(shell::FindTrayIcon(window, TunnelixTray::kIconId));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
