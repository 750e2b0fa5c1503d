#include "scan/ui/ZmDlg_ExplorerScan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Clock.h"
#include "htmlui/ProgramIcons.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/testing/EnginePrefix.h"
#include "notify/core/TrayWindowMessages.h"
#include "scan/RunningScanRefresh.h"
#include "scan/UiStartedScanTasks.h"
#include "scan/ui/ScanWindowHost.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

// Shows its own page and keeps the groups the window was told.
class RecordingExplorerScan : public ZmDlg_ExplorerScan {
 public:
  // The list belongs to the fixture and is held by reference, so it can still be read after the
  // window is gone. The window gets no host here.
  RecordingExplorerScan(HWND tray, ZmAppContext& context, std::vector<int>& told)
      : ZmDlg_ExplorerScan(tray, context, nullptr), told_(told) {
    SetHtmlText("<html><body><div id=tasks>scanning</div></body></html>");
  }
  // Notes the bare event code and then passes the call on, so that recording does not change how
  // the window reacts.
  void SendNotification(AppEvent event, LPARAM value) override {
    told_.push_back(static_cast<int>(EventCode(event)));
    ZmDlg_ExplorerScan::SendNotification(event, value);
  }

 private:
  std::vector<int>& told_;
};

// A real window is needed because the close notice is looked up by its target window. The default
// procedure does nothing with the notice.
HWND MakeTrayStandIn() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmExplorerScanTestTray";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, u"ZmExplorerScanTestTray", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// An application that opens no results by itself and has no icons.
class PlainHost final : public ScanWindowHost, public RunningScanRefresh, public ProgramIcons {
 public:
  bool AutoOpensScanResults() override { return false; }
  RunningScanRefresh& ScanTracker() override { return *this; }
  std::u16string Refresh() override { return {}; }
  const ProgramIcons& Icons() const override { return *this; }
  HICON ForSize(WPARAM) const override { return nullptr; }
};

class ZmDlg_ExplorerScanTest : public ::testing::Test {
 protected:
  // The windows held by a test body are gone before this runs, so the tray outlives those that
  // report to it. Messages still queued are thrown away so that they do not reach the next test.
  ~ZmDlg_ExplorerScanTest() override {
    DestroyWindow(tray_);
    win32::testing::DiscardPending();
  }

  bool TrayHeardTheClose() {
    MSG message;
    // Looks for this one message to this one window and takes it out of the queue, so a notice is
    // counted once and other messages stay where they are.
    return PeekMessageW(&message, tray_, WM_ZM_EXPLORER_SCAN_CLOSED, WM_ZM_EXPLORER_SCAN_CLOSED, PM_REMOVE) != FALSE;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock_;
  // Must follow clock_, which it refers to, and come before the members and windows that run under
  // the manual clock. Members are destroyed in the opposite order.
  crt::ScopedClock scopedClock_{clock_};
  apptest::ContextApp app_;
  PlainHost host_;
  HWND tray_ = MakeTrayStandIn();
  std::vector<int> told_;
};

TEST_F(ZmDlg_ExplorerScanTest, OneWindowIsOpenedThenToldTheTasksChangedAndTellsTheTrayItClosed) {
  // The holder already contains an object, but one without a window. The first call therefore
  // creates the window for that object, which lets the test watch it through the recording
  // subclass.
  std::unique_ptr<CWnd> held = std::make_unique<RecordingExplorerScan>(tray_, app_, told_);
  CWnd* const first = held.get();
  ShowExplorerScanWindow(held, tray_, app_, host_);
  ASSERT_NE(held->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(held->GetSafeHwnd()));
  EXPECT_TRUE(told_.empty()) << "a new window reads the tasks as it opens";
  // The second call finds an open window, so it sends it the tasks-changed code 1 and brings it to
  // the front without building another.
  ShowExplorerScanWindow(held, tray_, app_, host_);
  EXPECT_EQ(held.get(), first) << "the open window serves the next scan";
  EXPECT_EQ(told_, std::vector<int>{1});
  EXPECT_EQ(GetForegroundWindow(), held->GetSafeHwnd());
  EXPECT_FALSE(TrayHeardTheClose());
  held->DestroyWindow();
  EXPECT_TRUE(TrayHeardTheClose());
}

TEST_F(ZmDlg_ExplorerScanTest, AnEmptyPlaceGetsAnExplorerScanWindow) {
  // With an empty holder the function has to make the object too, and it must be of the real
  // class; no recording takes place here.
  std::unique_ptr<CWnd> held;
  ShowExplorerScanWindow(held, tray_, app_, host_);
  EXPECT_NE(dynamic_cast<ZmDlg_ExplorerScan*>(held.get()), nullptr);
}

// Boxes as the scan behaviour draws them; the results dialog is only recorded.
class BoxesExplorerScan : public ZmDlg_ExplorerScan {
 public:
  // The three boxes cover the cases the tests need: finished with an error result, paused without
  // a result, and running without either a result or a task id.
  BoxesExplorerScan(HWND tray, ZmAppContext& context) : ZmDlg_ExplorerScan(tray, context, nullptr) {
    SetHtmlText(
        "<html><body><div id=dlg_content><div id=s_boxes_ctnr>"
        "<caption id=first taskID='{A}' results=error status=done>a</caption>"
        "<caption id=second taskID='{B}' status=paused>b</caption>"
        "<caption id=third status=running>c</caption></div></div></body></html>");
  }
  // The finished message carries the scan's number in wParam and the box's element uid in lParam;
  // this supplies the latter.
  UINT Uid(std::u16string_view id) const { return GetElementW(id).get_element_uid(); }

  std::vector<std::pair<std::u16string, std::u16string>> shown;

 protected:
  // Replaces the step that would open the results dialog, so the pair of number and results word
  // can be checked without one.
  void RunScanResults(const std::u16string& scanNumber, const std::u16string& results) override {
    shown.emplace_back(scanNumber, results);
  }
};

TEST_F(ZmDlg_ExplorerScanTest, AHiddenWindowOpensNoResults) {
  auto* window = new BoxesExplorerScan(tray_, app_);
  std::unique_ptr<CWnd> held(window);
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  window->ShowWindow(SW_HIDE);
  // The same message closes a box in a visible window. Here the box must stay and nothing may be
  // shown.
  SendMessageW(window->GetSafeHwnd(), WM_ZM_EXPLORER_SCAN_FINISHED, 3, window->Uid(u"first"));
  EXPECT_TRUE(window->shown.empty());
  EXPECT_NE(window->GetElementW(u"first").get_element_uid(), 0u);
  EXPECT_FALSE(TrayHeardTheClose());
}

// Each finished scan removes its own box. The error result becomes show_err_found, vir_found
// becomes show_vir_found and a box without results passes an empty word. Only when the third box
// goes does the window close and tell the tray.
TEST_F(ZmDlg_ExplorerScanTest, FinishedBoxesShowTheirResultsAndTheLastClosesTheWindow) {
  auto* window = new BoxesExplorerScan(tray_, app_);
  std::unique_ptr<CWnd> held(window);
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  window->ShowWindow(SW_SHOWNORMAL);
  SendMessageW(window->GetSafeHwnd(), WM_ZM_EXPLORER_SCAN_FINISHED, 3, window->Uid(u"first"));
  using Shown = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(window->shown, (Shown{{u"3", u"show_err_found"}}));
  EXPECT_FALSE(window->GetElementW(u"first").is_valid());
  EXPECT_TRUE(window->GetElementW(u"second").is_valid());
  // The result is added after the page has loaded, so the window must read it when the scan
  // finishes and not earlier.
  window->GetElementW(u"second").set_attribute("results", u"vir_found");
  SendMessageW(window->GetSafeHwnd(), WM_ZM_EXPLORER_SCAN_FINISHED, 4, window->Uid(u"second"));
  EXPECT_EQ(window->shown.back(), (std::pair<std::u16string, std::u16string>{u"4", u"show_vir_found"}));
  EXPECT_FALSE(window->GetElementW(u"second").is_valid());
  EXPECT_FALSE(TrayHeardTheClose());
  SendMessageW(window->GetSafeHwnd(), WM_ZM_EXPLORER_SCAN_FINISHED, 5, window->Uid(u"third"));
  EXPECT_EQ(window->shown.back(), (std::pair<std::u16string, std::u16string>{u"5", u""}));
  // The handle is gone but the object is not: held still owns it, which is why window may be used
  // after the close.
  EXPECT_EQ(window->GetSafeHwnd(), nullptr) << "the last box closes the window";
  EXPECT_TRUE(TrayHeardTheClose());
}

TEST_F(ZmDlg_ExplorerScanTest, ClosingWithRunningScansAsksAndNoKeepsTheWindow) {
  auto* window = new BoxesExplorerScan(tray_, app_);
  std::unique_ptr<CWnd> held(window);
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  win32::ClearRecorders();
  // The answer has to be set before the close is requested, because the recorded message box
  // returns it at once in place of a user.
  win32::SetMessageBoxAnswer(IDNO);
  window->OnCancel();
  ASSERT_EQ(win32::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(win32::RecordedMessageBoxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_NE(window->GetSafeHwnd(), nullptr);
  win32::SetMessageBoxAnswer(IDYES);
  // Closing by OK goes the same way as by Cancel. With yes as the answer the window is destroyed
  // and the tray hears of it.
  window->OnOK();
  EXPECT_EQ(window->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(TrayHeardTheClose());
  win32::ClearRecorders();
}

TEST_F(ZmDlg_ExplorerScanTest, ClosingWithoutRunningScansAsksNothing) {
  auto* window = new BoxesExplorerScan(tray_, app_);
  std::unique_ptr<CWnd> held(window);
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  // The first box is done from the start, so after this loop no box is left that would make the
  // window ask.
  for (const char16_t* id : {u"second", u"third"}) {
    window->GetElementW(id).set_attribute("status", u"done");
  }
  win32::ClearRecorders();
  EXPECT_TRUE(window->ConfirmStopScans());
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

// Far more boxes than any screen holds.
class TallExplorerScan : public ZmDlg_ExplorerScan {
 public:
  TallExplorerScan(HWND tray, ZmAppContext& context) : ZmDlg_ExplorerScan(tray, context, nullptr) {
    // A single box of 5000 pixels, which forces the limit to apply whatever the size of the screen
    // the test runs on.
    SetHtmlText(
        "<html><body><div id=s_boxes_ctnr><caption style='display:block;height:5000px'>a</caption>"
        "</div></body></html>");
  }
};

TEST_F(ZmDlg_ExplorerScanTest, TallBoxesAreCutToTheWorkArea) {
  auto* window = new TallExplorerScan(tray_, app_);
  std::unique_ptr<CWnd> held(window);
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  // Restoring the placement is the step that fits the window to its boxes. The height must then
  // equal that of the work area and not the 5000 pixels asked for, and the top edge must not lie
  // above it.
  window->RestorePlacement(kStoredPlacement);
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT placed{};
  window->GetWindowRect(&placed);
  EXPECT_EQ(placed.bottom - placed.top, area.bottom - area.top);
  EXPECT_GE(placed.top, area.top);
}

// An application whose icons are two handles of its own; the window only passes them on.
class IconApp final : public apptest::ContextApp,
                      public ScanWindowHost,
                      public RunningScanRefresh,
                      public ProgramIcons {
 public:
  bool AutoOpensScanResults() override { return false; }
  RunningScanRefresh& ScanTracker() override { return *this; }
  std::u16string Refresh() override { return {}; }
  const ProgramIcons& Icons() const override { return *this; }
  // Anything other than the big size gets the small icon.
  HICON ForSize(WPARAM size) const override { return size == ICON_BIG ? kBig : kSmall; }

  // The two values only need to differ, so that a mix-up of the icons shows; they are compared as
  // handles and not drawn.
  static inline const HICON kBig = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1B16));
  static inline const HICON kSmall = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x5A11));
};

// Keeps the icons the window is given, in order.
class IconsExplorerScan : public ZmDlg_ExplorerScan {
 public:
  // The application is passed twice, once as the context and once as the host that supplies the
  // icons. There is no tray, since closing is not what is tested.
  explicit IconsExplorerScan(IconApp& app) : ZmDlg_ExplorerScan(nullptr, app, &app) {
    SetHtmlText("<html><body>scanning</body></html>");
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the messages that set an icon are kept, and they still go on to the base class like the
    // rest.
    if (message == WM_SETICON) {
      icons.emplace_back(wParam, reinterpret_cast<HICON>(lParam));
    }
    return ZmDlg_ExplorerScan::WindowProc(message, wParam, lParam);
  }

  std::vector<std::pair<WPARAM, HICON>> icons;
};

// Builds its own surroundings because the application here must be the one with icons and not the
// fixture's. The engine prefix and the clock come first, as they do there.
TEST(ExplorerScanIconsTest, TheWindowShowsTheApplicationsBigThenSmallIcon) {
  htmlui::testing::EnginePrefix prefix{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock;
  crt::ScopedClock scopedClock{clock};
  IconApp app;
  IconsExplorerScan window(app);
  ASSERT_TRUE(window.CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  const std::vector<std::pair<WPARAM, HICON>> expected{{ICON_BIG, IconApp::kBig}, {ICON_SMALL, IconApp::kSmall}};
  // Compares the whole list, so a swapped order, a missing icon or one set twice would fail.
  EXPECT_EQ(window.icons, expected);
  window.DestroyWindow();
  win32::testing::DiscardPending();
}

// The id is compared with regard to case: the same letters in capitals are not known. The first
// check needs an id that nothing else has registered, so it should stay unique to this test.
TEST(UiStartedScanTasksTest, ARegisteredTaskIsKnownAsStartedByTheUserInterface) {
  EXPECT_FALSE(IsUiStartedScanTask(u"{0000-ui-test}"));
  RegisterUiStartedScanTask(u"{0000-ui-test}");
  EXPECT_TRUE(IsUiStartedScanTask(u"{0000-ui-test}"));
  EXPECT_FALSE(IsUiStartedScanTask(u"{0000-UI-TEST}"));
}

}  // namespace
