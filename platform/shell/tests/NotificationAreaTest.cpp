/*
 * Checks the notification area, the taskbar and the user notification state. Icons go in through
 * Shell_NotifyIconW, and their stored state is read back with FindTrayIcon. Events travel the
 * other way: an injected event is queued for the icon's window, and DispatchPending brings it to
 * the window procedure, which writes it to the running test's list. That is why messages are
 * dispatched before the list is examined. The shell's state outlives a single test, so the fixture
 * removes the remaining icons and makes the shell ready again.
 */
#include "shell/NotificationArea.h"

#include <array>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "modules/SystemModules.h"
#include "shell/NotificationAreaPlaces.h"
#include "shell/Taskbar.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace {

// Has to be at least WM_USER, or the recording procedure would not note it.
constexpr UINT kCallbackMessage = 0x83E8;
constexpr UINT kIconId = 376;
// Not a real icon; the tests here just store this handle and compare it.
const HICON kIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1234));

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window procedure cannot see the fixture, so it reaches the running test's list through this
// pointer. It is null between tests.
std::vector<Received>* g_received = nullptr;

// Records and swallows what lies at or above WM_USER, which covers the callback message and
// registered ones such as TaskbarCreated. Lower messages, such as those of creating the window, go
// to the default procedure and so do not disturb the counts.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_received && message >= WM_USER) {
    g_received->push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class NotificationAreaTest : public testing::Test {
 protected:
  void SetUp() override {
    g_received = &received_;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = u"ZmTrayTestWindow";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZmTrayTestWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Icons are deleted by their own window and id, so those of a test that stopped halfway go as
    // well.
    for (const auto& icon : shell::TrayIcons()) {
      NOTIFYICONDATAW data = Data(0);
      data.hWnd = icon.window;
      data.uID = icon.id;
      Shell_NotifyIconW(NIM_DELETE, &data);
    }
    // A test may have failed while the shell was set to not ready, which would make the adds of
    // later tests fail.
    shell::SetShellReady(true);
    DestroyWindow(window_);
    // The list dies with the fixture, so the pointer is dropped once the window can no longer
    // receive anything.
    g_received = nullptr;
  }

  // Fills the same fields whatever is asked; the flags tell the shell which of them to take. A
  // test changes the fields it is about afterwards.
  NOTIFYICONDATAW Data(UINT flags) const {
    NOTIFYICONDATAW data;
    data.cbSize = kNotifyIconDataXpSize;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = kIcon;
    std::u16string tip = u"Zemro is protecting you";
    std::copy(tip.begin(), tip.end(), data.szTip);
    return data;
  }

  // Adding an icon does not choose its version, so a second call sets it. False means that either
  // step was refused.
  bool AddWithVersion(UINT version) {
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) {
      return false;
    }
    data.uVersion = version;
    return Shell_NotifyIconW(NIM_SETVERSION, &data);
  }

  HWND window_ = nullptr;
  std::vector<Received> received_;
};

TEST_F(NotificationAreaTest, KeepsTheIconsStateThroughEachCall) {
  ASSERT_TRUE(AddWithVersion(NOTIFYICON_VERSION_4));
  auto icon = shell::FindTrayIcon(window_, kIconId);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->icon, kIcon);
  // No name has been given to this handle, so the stored icon has none.
  EXPECT_FALSE(icon->iconName);
  EXPECT_EQ(icon->tip, u"Zemro is protecting you");
  EXPECT_EQ(icon->version, NOTIFYICON_VERSION_4);
  EXPECT_FALSE(icon->hidden);

  NOTIFYICONDATAW hide = Data(NIF_STATE);
  // The mask says which state bits to change and the state gives their new values; both are needed
  // to hide the icon.
  hide.dwState = NIS_HIDDEN;
  hide.dwStateMask = NIS_HIDDEN;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &hide));
  EXPECT_TRUE(shell::FindTrayIcon(window_, kIconId)->hidden);

  NOTIFYICONDATAW balloon = Data(NIF_INFO);
  std::u16string text = u"Threat removed";
  std::copy(text.begin(), text.end(), balloon.szInfo);
  balloon.uTimeout = 15000;
  balloon.dwInfoFlags = NIIF_WARNING;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &balloon));
  icon = shell::FindTrayIcon(window_, kIconId);
  EXPECT_EQ(icon->balloonText, u"Threat removed");
  EXPECT_EQ(icon->balloonTimeout, 15000U);
  EXPECT_EQ(icon->balloonFlags, NIIF_WARNING);
  // The last call carried NIF_INFO alone, so the tip set when the icon was added must still be
  // there.
  EXPECT_EQ(icon->tip, u"Zemro is protecting you");

  const HICON protectedIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x5678));
  // The name is tied to the handle before the icon is changed, so that the change can find it.
  shell::NameIcon(protectedIcon, {u"CommonRes.dll", 376});
  NOTIFYICONDATAW frame = Data(NIF_ICON);
  frame.hIcon = protectedIcon;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &frame));
  EXPECT_EQ(shell::FindTrayIcon(window_, kIconId)->iconName, (shell::IconName{u"CommonRes.dll", 376}));

  // Window and id are enough to delete an icon, so no flags are set.
  NOTIFYICONDATAW remove = Data(0);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &remove));
  EXPECT_FALSE(shell::FindTrayIcon(window_, kIconId));
}

TEST_F(NotificationAreaTest, RefusesWhatItCannotTake) {
  NOTIFYICONDATAW data = Data(NIF_ICON);
  // Changing or deleting needs an existing icon, and adding needs a free pair of window and id,
  // which is why the same data succeeds once and then fails.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
  // The declared structure size is checked as well: 88 is refused, while the full size is accepted
  // for the same icon.
  data.cbSize = 88;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
  data.cbSize = sizeof(NOTIFYICONDATAW);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  data.hWnd = nullptr;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
}

TEST_F(NotificationAreaTest, AddsFailWhileTheShellIsNotReadyThenTaskbarCreatedReachesTopLevelWindows) {
  shell::SetShellReady(false);
  NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON);
  // Cleared so that the timeout error can only come from the refused add.
  SetLastError(0);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_TRUE(shell::TrayIcons().empty());
  shell::SetShellReady(true);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));

  shell::RestartShell();
  EXPECT_TRUE(shell::TrayIcons().empty());
  win32::testing::DispatchPending();
  // Registering the same text again gives the same number, so the test can recognise the message
  // the shell sent.
  const UINT taskbarCreated = RegisterWindowMessageW(u"TaskbarCreated");
  // Exactly one message: neither the refused nor the successful add sends anything to the window.
  ASSERT_EQ(received_.size(), 1U);
  EXPECT_EQ(received_[0].message, taskbarCreated);
  // The restart forgot the icon, so adding it with the same id is no duplicate.
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
}

// An icon version and the two message parameters in which a click must arrive for it.
struct ClickCase {
  const char* name;
  UINT version;
  WPARAM wParam;
  LPARAM lParam;
};

class TrayClick : public NotificationAreaTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(TrayClick, ArrivesInTheLayoutOfTheIconsVersion) {
  ASSERT_TRUE(AddWithVersion(GetParam().version));
  // The negative height checks that a position above the origin survives the packing into 16 bits.
  ASSERT_TRUE(shell::InjectTrayEvent(window_, kIconId, WM_LBUTTONUP, POINT{1850, -3}));
  win32::testing::DispatchPending();
  ASSERT_EQ(received_.size(), 1U);
  EXPECT_EQ(received_[0].message, kCallbackMessage);
  EXPECT_EQ(received_[0].wParam, GetParam().wParam);
  EXPECT_EQ(received_[0].lParam, GetParam().lParam);
}

// Version 4 packs the position into wParam, where -3 becomes 0xFFFD, and puts the event in the low
// word of lParam and the icon id in the high word. Version 0 carries no position: wParam is the id
// and lParam the event.
INSTANTIATE_TEST_SUITE_P(Versions, TrayClick,
                         testing::Values(ClickCase{"version4", NOTIFYICON_VERSION_4, MAKEWPARAM(1850, 0xFFFD),
                                                   MAKELPARAM(WM_LBUTTONUP, kIconId)},
                                         ClickCase{"version0", 0, kIconId, WM_LBUTTONUP}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(NotificationAreaTest, PopupAndBalloonEventsArriveAsTheCallbackMessage) {
  ASSERT_TRUE(AddWithVersion(NOTIFYICON_VERSION_4));
  shell::InjectTrayEvent(window_, kIconId, NIN_POPUPOPEN, POINT{100, 200});
  shell::InjectTrayEvent(window_, kIconId, NIN_POPUPCLOSE);
  shell::InjectTrayEvent(window_, kIconId, NIN_BALLOONUSERCLICK);
  // An unknown id is reported as failure and queues nothing, so the count below stays at three.
  EXPECT_FALSE(shell::InjectTrayEvent(window_, kIconId + 1, NIN_POPUPOPEN));
  win32::testing::DispatchPending();
  ASSERT_EQ(received_.size(), 3U);
  EXPECT_EQ(LOWORD(received_[0].lParam), NIN_POPUPOPEN);
  // The position macros expect an LPARAM, but version 4 delivers the position in wParam, hence the
  // cast.
  EXPECT_EQ(GET_X_LPARAM(static_cast<LPARAM>(received_[0].wParam)), 100);
  EXPECT_EQ(GET_Y_LPARAM(static_cast<LPARAM>(received_[0].wParam)), 200);
  EXPECT_EQ(LOWORD(received_[1].lParam), NIN_POPUPCLOSE);
  EXPECT_EQ(LOWORD(received_[2].lParam), NIN_BALLOONUSERCLICK);
  EXPECT_EQ(HIWORD(received_[2].lParam), kIconId);
}

// A work area together with the edge and rectangle the taskbar must have for it.
struct EdgeCase {
  RECT workArea;
  UINT edge;
  RECT taskbar;
};

class TaskbarEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(TaskbarEdge, IsTheEdgeTheWorkAreaLeavesFree) {
  win32::Display display;
  display.workArea = GetParam().workArea;
  // The display is set before the taskbar is made and is put back after it has gone, since locals
  // are destroyed in reverse order.
  win32::ScopedDisplay scoped(display);
  APPBARDATA data;
  // Without a taskbar window the query answers 0.
  EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &data), 0U);
  shell::ScopedTaskbar taskbar;
  ASSERT_EQ(FindWindowW(u"Shell_TrayWnd", nullptr), taskbar.Window());
  EXPECT_EQ(GetWindow(taskbar.Window(), GW_CHILD), nullptr);
  EXPECT_FALSE(IsWindowVisible(taskbar.Window()));
  ASSERT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &data), 1U);
  EXPECT_EQ(data.hWnd, taskbar.Window());
  EXPECT_EQ(data.uEdge, GetParam().edge);
  EXPECT_EQ(data.rc.left, GetParam().taskbar.left);
  EXPECT_EQ(data.rc.top, GetParam().taskbar.top);
  EXPECT_EQ(data.rc.right, GetParam().taskbar.right);
  EXPECT_EQ(data.rc.bottom, GetParam().taskbar.bottom);
}

// The taskbar is the strip the work area leaves of a 1920 by 1080 display. A work area ending at
// 1040, for example, leaves the rows from 1040 to 1080 at the bottom.
INSTANTIATE_TEST_SUITE_P(Edges, TaskbarEdge,
                         testing::Values(EdgeCase{{0, 0, 1920, 1040}, ABE_BOTTOM, {0, 1040, 1920, 1080}},
                                         EdgeCase{{0, 40, 1920, 1080}, ABE_TOP, {0, 0, 1920, 40}},
                                         EdgeCase{{60, 0, 1920, 1080}, ABE_LEFT, {0, 0, 60, 1080}},
                                         EdgeCase{{0, 0, 1860, 1080}, ABE_RIGHT, {1860, 0, 1920, 1080}}));

TEST(UserNotificationState, AnswersTheStateSetOrFailsAndIsFoundByName) {
  using Query = HRESULT (*)(QUERY_USER_NOTIFICATION_STATE*);
  // Looked up by name, as a program does that must also run where the function does not exist.
  auto query =
      reinterpret_cast<Query>(GetProcAddress(GetModuleHandleW(u"shell32.dll"), "SHQueryUserNotificationState"));
  ASSERT_NE(query, nullptr);
  QUERY_USER_NOTIFICATION_STATE state{};
  EXPECT_EQ(query(&state), S_OK);
  EXPECT_EQ(state, QUNS_ACCEPTS_NOTIFICATIONS);
  shell::SetUserNotificationState(QUNS_PRESENTATION_MODE);
  EXPECT_EQ(SHQueryUserNotificationState(&state), S_OK);
  EXPECT_EQ(state, QUNS_PRESENTATION_MODE);
  shell::SetUserNotificationStateFailure(E_FAIL);
  EXPECT_EQ(SHQueryUserNotificationState(&state), E_FAIL);
  // Setting a state ends the failure set above, and it also restores the initial answer for tests
  // that run later.
  shell::SetUserNotificationState(QUNS_ACCEPTS_NOTIFICATIONS);
  EXPECT_EQ(SHQueryUserNotificationState(&state), S_OK);
  // While this object lives the lookup by name finds nothing, as on a system without the function.
  modules::ScopedWithheldExport older(u"shell32.dll", "SHQueryUserNotificationState");
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"shell32.dll"), "SHQueryUserNotificationState"), nullptr);
}

// The icon's rectangle is known only once the desktop placed it, and only while it shows it.
TEST_F(NotificationAreaTest, TheIconsRectIsWhereTheDesktopPlacedItWhileItShowsIt) {
  ASSERT_TRUE(AddWithVersion(NOTIFYICON_VERSION_4));
  NOTIFYICONIDENTIFIER identifier;
  identifier.hWnd = window_;
  identifier.uID = kIconId;
  RECT rect{};
  // Adding an icon gives it no rectangle; that comes from the desktop through SetTrayIconPlace.
  EXPECT_EQ(Shell_NotifyIconGetRect(&identifier, &rect), E_FAIL) << "not placed yet";

  const RECT placed{1700, 4, 1724, 28};
  shell::SetTrayIconPlace(window_, kIconId, placed);
  ASSERT_EQ(Shell_NotifyIconGetRect(&identifier, &rect), S_OK);
  EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), (std::array<LONG, 4>{1700, 4, 1724, 28}));

  NOTIFYICONDATAW hide = Data(NIF_STATE);
  hide.dwState = NIS_HIDDEN;
  hide.dwStateMask = NIS_HIDDEN;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &hide));
  EXPECT_EQ(Shell_NotifyIconGetRect(&identifier, &rect), E_FAIL) << "hidden";
  // Same mask with the bit cleared shows the icon again. The failure after the next step is then
  // due to the missing place and not to the icon being hidden.
  hide.dwState = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &hide));

  shell::SetTrayIconPlace(window_, kIconId, std::nullopt);
  EXPECT_EQ(Shell_NotifyIconGetRect(&identifier, &rect), E_FAIL) << "the desktop shows it nowhere";
  identifier.uID = kIconId + 1;
  EXPECT_EQ(Shell_NotifyIconGetRect(&identifier, &rect), E_FAIL) << "no such icon";
  // A missing identifier is an invalid argument, unlike an unknown icon, which is a plain failure.
  EXPECT_EQ(Shell_NotifyIconGetRect(nullptr, &rect), E_INVALIDARG);
}

}  // namespace
