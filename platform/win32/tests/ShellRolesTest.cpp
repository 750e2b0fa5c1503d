// A shell's roles on a desktop: the shell-hook notices its hook window hears about the desktop's top-level windows,
// the minimized-window metrics, and broadcasts kept within the sender's desktop.

#include "win32/ShellRoles.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/MinimizedMetrics.h"
#include "win32/UserDesktops.h"

namespace {

using win32test::CreateTestWindow;

// A class that leaves every message to the default procedure.
const char16_t* PlainClass() {
  // The static initializer registers the class once per process, however many windows are made. A
  // failed registration leaves the atom at 0, and the name is then answered as null.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ShellRolesPlain";
    return RegisterClassExW(&windowClass);
  }();
  return atom != 0 ? u"ShellRolesPlain" : nullptr;
}

HWND PlainWindow(DWORD style, DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, PlainClass(), u"w", style, 10, 10, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

// The defaulted comparison lets a test compare a whole sequence of notices, order included, in one
// expectation.
struct Notice {
  WPARAM code = 0;
  HWND window = nullptr;
  bool operator==(const Notice&) const = default;
};

// Fixture with one hook window that records shell-hook notices. It is created but not registered,
// so each test decides when listening starts.
class ShellHookTest : public ::testing::Test {
 protected:
  ShellHookTest() {
    hook_ = CreateTestWindow([this](HWND, UINT message, WPARAM code, LPARAM value) -> std::optional<LRESULT> {
      if (message != shellHook_) {
        return std::nullopt;
      }
      // HSHELL_GETMINRECT passes a pointer to a SHELLHOOKINFO, while the other codes used here
      // pass the window handle itself. The handle is copied out at once, so the notice does not
      // depend on the structure after the handler returns.
      const HWND window =
          code == HSHELL_GETMINRECT ? reinterpret_cast<SHELLHOOKINFO*>(value)->hwnd : reinterpret_cast<HWND>(value);
      notices_.push_back({code, window});
      return 0;
    });
  }
  // A test may already have destroyed some of these windows; DestroyWindow then merely fails for
  // them. The hook window goes last, the pump drains what is still queued, and the input desktop
  // is reset for the next test.
  ~ShellHookTest() override {
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    DestroyWindow(hook_);
    win32test::PumpPending();
    win32::ResetInputDesktop();
  }

  HWND Window(DWORD style = WS_OVERLAPPED | WS_VISIBLE, DWORD exStyle = 0) {
    windows_.push_back(PlainWindow(style, exStyle));
    return windows_.back();
  }
  // Pumps first so that queued notices arrive, then empties the record. Each call therefore
  // answers only what was heard since the previous one.
  std::vector<Notice> Heard() {
    win32test::PumpPending();
    return std::exchange(notices_, {});
  }

  const UINT shellHook_ = RegisterWindowMessageW(u"SHELLHOOK");
  HWND hook_ = nullptr;
  std::vector<HWND> windows_;
  std::vector<Notice> notices_;
};

TEST_F(ShellHookTest, NothingIsHeardBeforeTheWindowIsRegistered) {
  Window();
  EXPECT_TRUE(Heard().empty());
}

TEST_F(ShellHookTest, TheHookWindowHearsTheDesktopsTopLevelWindows) {
  ASSERT_TRUE(RegisterShellHookWindow(hook_));
  const HWND shown = Window();
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_WINDOWCREATED, shown}, {HSHELL_WINDOWACTIVATED, shown}}))
      << "shown, and active";
  ShowWindow(shown, SW_HIDE);
  ShowWindow(shown, SW_SHOW);
  EXPECT_TRUE(Heard().empty()) << "announced once";

  SetWindowTextW(shown, u"new title");
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_REDRAW, shown}}));
  // Three calls give two notices: the repeated SW_MINIMIZE finds the window already minimized and
  // adds nothing.
  ShowWindow(shown, SW_MINIMIZE);
  ShowWindow(shown, SW_MINIMIZE);
  ShowWindow(shown, SW_RESTORE);
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_GETMINRECT, shown}, {HSHELL_GETMINRECT, shown}}));

  // Created without WS_VISIBLE, so no creation notice is expected, although its activation is
  // still reported. Since it is never shown, its destruction at the end goes unreported too.
  const HWND later = Window(WS_OVERLAPPED);
  SetActiveWindow(later);
  SetActiveWindow(shown);
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_WINDOWACTIVATED, later}, {HSHELL_WINDOWACTIVATED, shown}}));
  // SWP_NOACTIVATE leaves the other window active while this one grows, so the SetActiveWindow
  // that follows is a real change and is reported with the rude-app code.
  SetWindowPos(later, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOACTIVATE);
  SetActiveWindow(later);
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_RUDEAPPACTIVATED, later}})) << "it covers the screen";

  DestroyWindow(shown);
  DestroyWindow(later);
  EXPECT_EQ(Heard(), (std::vector<Notice>{{HSHELL_WINDOWDESTROYED, shown}})) << "the other was never shown";
}

TEST_F(ShellHookTest, ToolChildAndOwnedWindowsAndOtherDesktopsAreNotHeard) {
  ASSERT_TRUE(RegisterShellHookWindow(hook_));
  const HWND tool = Window(WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW);
  CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }, tool, WS_CHILD | WS_VISIBLE);
  SetWindowTextW(tool, u"tool");
  // A popup given a parent window becomes owned by it rather than its child, which makes this a
  // separate case from the WS_CHILD window above.
  windows_.push_back(
      CreateWindowExW(0, PlainClass(), u"owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, tool, nullptr, nullptr, nullptr));
  const HDESK other = CreateDesktopW(u"shell_other", nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  // The thread must attach to the other desktop before it creates its window, because a window
  // belongs to the desktop its thread has at that moment. Joining before Heard() means that a
  // notice sent from there would already be waiting.
  win32test::TestThread elsewhere([other] {
    SetThreadDesktop(other);
    const HWND window = PlainWindow(WS_OVERLAPPED | WS_VISIBLE);
    DestroyWindow(window);
    return DWORD{0};
  });
  elsewhere.Join();
  EXPECT_TRUE(Heard().empty());
  CloseDesktop(other);

  ASSERT_TRUE(DeregisterShellHookWindow(hook_));
  Window();
  EXPECT_TRUE(Heard().empty()) << "no longer registered";
}

TEST(ShellRoles, TheShellAndTaskmanWindowsAreWindowsOrNone) {
  const HWND desktop = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
  EXPECT_TRUE(SetShellWindow(desktop));
  EXPECT_TRUE(SetTaskmanWindow(desktop));
  EXPECT_EQ(GetShellWindow(), desktop);
  EXPECT_EQ(GetTaskmanWindow(), desktop);
  // 0x7777 stands for a handle that names no window. The setter and the hook registration both
  // have to refuse it.
  EXPECT_FALSE(SetShellWindow(reinterpret_cast<HWND>(0x7777)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(RegisterShellHookWindow(reinterpret_cast<HWND>(0x7777)));
  DestroyWindow(desktop);
  EXPECT_EQ(GetShellWindow(), nullptr) << "gone with its window";
  SetTaskmanWindow(nullptr);
  SetShellWindow(nullptr);
}

TEST(MinimizedMetrics, WrittenForTheSessionOrAlsoForTheProfile) {
  win32::ResetMinimizedMetrics();
  MINIMIZEDMETRICS metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.iArrange, ARW_BOTTOMLEFT);
  // ARW_BOTTOMLEFT is 0, so adding the flag gives exactly ARW_HIDE, the value expected below.
  metrics.iArrange |= ARW_HIDE;
  // With flags of 0 only the current metrics change and the profile keeps its old arrangement. The
  // later call with SPIF_UPDATEINIFILE writes the profile as well.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(win32::CurrentMinimizedMetrics().iArrange, ARW_HIDE);
  EXPECT_EQ(win32::ProfileMinimizedMetrics().iArrange, ARW_BOTTOMLEFT);
  metrics.iWidth = 200;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof metrics, &metrics, SPIF_UPDATEINIFILE));
  EXPECT_EQ(win32::ProfileMinimizedMetrics().iWidth, 200);

  MINIMIZEDMETRICS wrongSize;
  // The structure and the size argument agree on 12, so the refusal comes from the size being
  // wrong for MINIMIZEDMETRICS, not from a mismatch between the two.
  wrongSize.cbSize = 12;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, 12, &wrongSize, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  win32::ResetMinimizedMetrics();
}

TEST(NotifyBroadcast, ReachesTheTopLevelWindowsOfTheSendersDesktopOnly) {
  const UINT created = RegisterWindowMessageW(u"TaskbarCreated");
  int heardHere = 0;
  const HWND here = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    heardHere += message == created ? 1 : 0;
    return std::nullopt;
  });
  const HDESK other = CreateDesktopW(u"broadcast_other", nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  // A plain int is enough: the other thread writes it, and this thread reads it only after Join.
  int heardThere = 0;
  win32test::TestThread elsewhere([&] {
    SetThreadDesktop(other);
    const HWND there = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      heardThere += message == created ? 1 : 0;
      return std::nullopt;
    });
    EXPECT_TRUE(SendNotifyMessageW(HWND_BROADCAST, created, 0, 0));
    win32test::PumpPending();
    DestroyWindow(there);
    return DWORD{0};
  });
  elsewhere.Join();
  EXPECT_EQ(heardThere, 1);
  // A broadcast sent from another thread would wait until this thread handles messages, so the
  // zero count means something only after a pump.
  win32test::PumpPending();
  EXPECT_EQ(heardHere, 0) << "another desktop's broadcast";
  // No pump stands between this call and the check, because a notify message to a window of the
  // calling thread runs its procedure directly.
  EXPECT_TRUE(SendNotifyMessageW(HWND_BROADCAST, created, 0, 0));
  EXPECT_EQ(heardHere, 1) << "its own thread's window hears it at once";
  DestroyWindow(here);
  CloseDesktop(other);
}

}  // namespace
