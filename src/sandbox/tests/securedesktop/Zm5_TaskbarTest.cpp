// The safe-browsing desktop's taskbar window: its one instance, the desktop events it turns into the behaviour's
// calls, its docking, the page's two script calls, and the desktop's background it owns.

#include "sandbox/securedesktop/Zm5_Taskbar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SnxTaskbarFixture.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "mfc/CWinApp.h"
#include "sandbox/securedesktop/FormatNowDateTime.h"
#include "sandbox/securedesktop/Secure_Desktop_Background_Dlg.h"
#include "sandbox/securedesktop/TaskbarItems.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "win32/Desktop.h"
#include "win32/Display.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Messages.h"
#include "win32/ShellRoles.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace snxtaskbartest {
namespace {

using htmlayout::dom::element;
using sandbox::Secure_Desktop_Background_Dlg;

TEST(Zm5_TaskbarInstanceTest, OneInstanceIsMadeOnFirstUseWithItsClassAndDeletedAtExit) {
  // Holds in any test order only if every other test deletes its instance, which the fixture's
  // destructor does.
  ASSERT_FALSE(Zm5_Taskbar::IsCreated());
  Zm5_Taskbar* taskbar = Zm5_Taskbar::GetInstance();
  ASSERT_NE(taskbar, nullptr);
  EXPECT_TRUE(Zm5_Taskbar::IsCreated());
  EXPECT_EQ(Zm5_Taskbar::GetInstance(), taskbar);
  EXPECT_EQ(taskbar->BarWindow(), nullptr) << "its windows come with the secure desktop";

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class is already registered although no window of it has been made yet.
  ASSERT_TRUE(GetClassInfoExW(AfxGetInstanceHandle(), Zm5_Taskbar::kWindowClass, &windowClass));
  EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));

  Zm5_Taskbar::DeleteInstance();
  EXPECT_FALSE(Zm5_Taskbar::IsCreated());
  // Deleting with no instance left must be harmless, and the next use must make a new one. The new
  // pointer is not compared with the old one, as the memory may be reused.
  Zm5_Taskbar::DeleteInstance();
  Zm5_Taskbar* again = Zm5_Taskbar::GetInstance();
  EXPECT_TRUE(Zm5_Taskbar::IsCreated());
  Zm5_Taskbar::DeleteInstance();
  EXPECT_NE(again, nullptr);
}

class Zm5_TaskbarTest : public SnxTaskbarTest {
 protected:
  // The base constructor has already loaded the resources and linked the behaviour that the bar's
  // page needs.
  Zm5_TaskbarTest() { OpenTaskbar(); }

  // The script method's text answer, or "<none>" when the window left the call unhandled.
  static std::u16string Call(ZmHtm_Base& window, const char* method, const std::vector<std::u16string>& arguments) {
    std::vector<json::value> values;
    std::vector<VALUE> raw;
    // Reserving keeps the wrappers in place while `raw` is filled from them, and `values` stays
    // alive until the call has returned.
    values.reserve(arguments.size());
    for (const std::u16string& argument : arguments) {
      raw.push_back(values.emplace_back(argument).raw());
    }
    XCALL_PARAMS call;
    call.method_name = method;
    call.argc = static_cast<UINT>(raw.size());
    call.argv = raw.data();
    const bool handled = window.handle_scripting_call(window.GetRootElement(), call) != FALSE;
    const json::value answer = json::value::from(call.retval);
    // Cleared only after the answer has been taken out of it.
    ValueClear(&call.retval);
    // A handled call that answers with an empty text gives "", so tests can tell it from an
    // unhandled one or an answer that is not a string.
    return handled && answer.is_string() ? answer.get_string() : u"<none>";
  }
  static RECT Place(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place;
  }
  Secure_Desktop_Background_Dlg& Background() const { return *taskbar_->Background(); }
};

TEST_F(Zm5_TaskbarTest, TheBarIsATopmostToolWindowOverTheBottomOfTheScreenAndEscLeavesItOpen) {
  const HWND bar = taskbar_->BarWindow();
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  const RECT place = Place(bar);
  EXPECT_EQ(place.left, 0);
  // The bar is 60 high and sits at the bottom of the whole screen, from 840 to 900, and not at the
  // end of the work area at 860.
  EXPECT_EQ(place.top, 900 - 60);
  EXPECT_EQ(place.right, 1600);
  EXPECT_EQ(place.bottom, 900);
  // The page carries the taskbar object's address as decimal text.
  EXPECT_EQ(Attribute(Root().find_first("#taskbar_list"), "p"),
            crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(taskbar_))));

  SendMessageW(bar, WM_KEYDOWN, VK_ESCAPE, 0);
  // A close could be posted instead of done at once, so the queue is emptied before the window is
  // checked.
  win32::testing::DispatchPending();
  EXPECT_TRUE(IsWindow(bar));
  EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(Zm5_TaskbarTest, EnteringAgainDocksTheBarAndTheBackgroundToTheScreenAsItIsNow) {
  // Replaces the fixture's 1600 by 900 display after the bar was docked to it, so the places
  // expected below can only come from docking again: the bar's top moves from 840 to 720 - 60 =
  // 660.
  const win32::ScopedDisplay smaller(
      win32::Display{.screenWidth = 1280, .screenHeight = 720, .workArea = RECT{0, 0, 1280, 680}});
  EXPECT_NE(Event(23, nullptr), 0) << "the background's placement";
  const RECT bar = Place(taskbar_->BarWindow());
  EXPECT_EQ(bar.top, 720 - 60);
  EXPECT_EQ(bar.right, 1280);
  EXPECT_EQ(bar.bottom, 720);
  EXPECT_NE(GetWindowLongW(taskbar_->BarWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  const RECT background = Place(Background().m_hWnd);
  EXPECT_EQ(background.left, 0);
  EXPECT_EQ(background.top, 0);
  EXPECT_EQ(background.right, 1280);
  // The background covers the full 720, not just the work area's 680.
  EXPECT_EQ(background.bottom, 720);
}

TEST_F(Zm5_TaskbarTest, CodesOutsideTheDesktopsEventsChangeNothing) {
  const HWND editor = ProgramWindow({501, u"C:\\Tools\\editor.exe"});
  const size_t items = Items().size();
  // The codes on either side of the range are tried with a real program window, so a wrongly
  // accepted one would add an item. Each answer here is the code less 18: 17 gives -1, 24 gives 6,
  // and 18, which does add the item, gives 0.
  EXPECT_EQ(Event(17, editor), -1);
  EXPECT_EQ(Event(24, editor), 6);
  EXPECT_EQ(Items().size(), items);
  EXPECT_EQ(Event(18, editor), 0);
  EXPECT_EQ(Items().size(), items + 1);
}

TEST_F(Zm5_TaskbarTest, TheClockIsTheShortDateABlankAndTheTimeWithoutSeconds) {
  // The expected text comes from the same formatter, so the test does not depend on the locale's
  // date format; the check for an empty date keeps the comparison meaningful.
  std::u16string date;
  std::u16string time;
  FormatNowDateTime(kFormatNowShortDate, date);
  FormatNowDateTime(kFormatNowTime, time);
  ASSERT_FALSE(date.empty());
  EXPECT_EQ(Call(*taskbar_, "GetClockDetails", {}), date + u" " + time);
}

TEST_F(Zm5_TaskbarTest, ThePopupDetailsAreTheTitleOfTheOneWindowNamed) {
  const HWND titled = ProgramWindow({501, u"C:\\Tools\\editor.exe"}, u"Report - Editor");
  const HWND untitled = ProgramWindow({501, u"C:\\Tools\\editor.exe"}, u"");
  EXPECT_EQ(Call(*taskbar_, "GetPopupDetails", {Handle(titled)}), u"Report - Editor");
  // Anything but exactly one argument is still handled but answered with an empty text, even when
  // the same window is named twice. A window without a title and a text that names no window give
  // the same.
  EXPECT_EQ(Call(*taskbar_, "GetPopupDetails", {}), u"");
  EXPECT_EQ(Call(*taskbar_, "GetPopupDetails", {Handle(titled), Handle(titled)}), u"");
  EXPECT_EQ(Call(*taskbar_, "GetPopupDetails", {Handle(untitled)}), u"");
  EXPECT_EQ(Call(*taskbar_, "GetPopupDetails", {u"12ab"}), u"");
}

// Counts the key events that reach the page.
BOOL CountKeys(LPVOID tag, HELEMENT, UINT group, LPVOID parameters) {
  if (group == HANDLE_KEY && static_cast<KEY_PARAMS*>(parameters)->cmd == KEY_DOWN) {
    ++*static_cast<int*>(tag);
  }
  return FALSE;
}

TEST_F(Zm5_TaskbarTest, TheBackgroundSwallowsEscF1AndAltF4AndPassesOtherKeysToItsPage) {
  const HWND background = Background().m_hWnd;
  int keys = 0;
  Background().GetRootElement().attach_event_handler(&CountKeys, &keys, HANDLE_KEY);
  // Bit 29 of a key message's lParam says that Alt is held, which is how a real Alt+F4 arrives.
  constexpr LPARAM kAlt = LPARAM{1} << 29;
  EXPECT_EQ(SendMessageW(background, WM_KEYDOWN, VK_ESCAPE, 0), 0);
  EXPECT_EQ(SendMessageW(background, WM_KEYDOWN, VK_F1, 0), 0);
  EXPECT_EQ(SendMessageW(background, WM_SYSKEYDOWN, VK_F4, kAlt), 0);
  win32::testing::DispatchPending();
  // The zero shows that the three keys were stopped before the page; the visible window shows that
  // none of them closed it.
  EXPECT_EQ(keys, 0);
  EXPECT_TRUE(IsWindow(background));
  EXPECT_TRUE(IsWindowVisible(background));

  // Proves that the counter works, without which the zero above would say nothing.
  SendMessageW(background, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(keys, 1) << "other keys reach the page";
  // The page outlives this function's counter, since the fixture destroys the windows later, so
  // the handler must not stay attached with a pointer to it.
  Background().GetRootElement().detach_event_handler(&CountKeys, &keys);
}

TEST_F(Zm5_TaskbarTest, TheBackgroundStaysAtTheBottomOpenAndGivesItsPageTheBrowserAndItsHandle) {
  const HWND background = Background().m_hWnd;
  const RECT place = Place(background);
  EXPECT_EQ(place.right, 1600);
  EXPECT_EQ(place.bottom, 900);
  EXPECT_NE(GetWindowLongW(background, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  // With moving and sizing switched off, the call asks for nothing but a new Z order, and the
  // topmost style must still not appear.
  SetWindowPos(background, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindowLongW(background, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "never moved in the Z order";

  ZmHtm_Command close(u"close");
  // The page's own close command is refused as well, and the queue is emptied in case a close was
  // posted.
  EXPECT_FALSE(Background().HandleHtmlCommand(close));
  win32::testing::DispatchPending();
  EXPECT_TRUE(IsWindowVisible(background));

  // Asked before and after the installation on the same window, so the path has to be looked up at
  // each call and not remembered.
  EXPECT_EQ(Call(Background(), "GetBrowserPath", {}), u"") << "no browser installed";
  InstallSafeBrowser();
  EXPECT_EQ(Call(Background(), "GetBrowserPath", {}), std::u16string(kPinnedBrowser));
  // Here the page's attribute holds the window's handle, whereas the bar's page holds an object
  // address.
  EXPECT_EQ(Attribute(Background().GetRootElement().find_first("body"), "p"), Handle(Background().GetHwnd()));
}

// End to end on the secure desktop: a program's window there reaches the taskbar through the shell's hooks and
// the pipe, and its item is the current one once it is activated.
TEST_F(Zm5_TaskbarTest, AProgramsWindowOnTheSecureDesktopGetsTheCurrentItem) {
  // A manual-reset event stays signalled once set, so the server sees the stop whenever it gets
  // round to waiting.
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  notify::DesktopPipeServer server(*shell_, texts);
  // The server listens before the shell's hooks are registered, so the events they send through
  // the pipe have a receiver.
  ASSERT_TRUE(server.Start(stop));
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  shell_->RunThread(sandbox::SecureDesktopShell::RegisterShellHooks, nullptr, true, nullptr, nullptr);
  const HWND program = ProgramWindow({4242, u"C:\\Tools\\editor.exe"}, u"Notes");
  const HWND desktop = shell_->Shell().DesktopWindow();
  // Registering the same text gives the same message number throughout the session, so the test
  // can send the desktop window what the system's shell hook would send.
  const UINT shellHook = RegisterWindowMessageW(u"SHELLHOOK");
  // Creation goes first because it adds the item that activation then marks as current.
  SendMessageW(desktop, shellHook, HSHELL_WINDOWCREATED, reinterpret_cast<LPARAM>(program));
  SendMessageW(desktop, shellHook, HSHELL_WINDOWACTIVATED, reinterpret_cast<LPARAM>(program));
  // The events come back as messages to the bar on this thread, and the item appears only once
  // they are dispatched.
  win32::testing::DispatchPending();
  const element item = ItemOf(program);
  ASSERT_TRUE(item.is_valid());
  EXPECT_EQ(Attribute(item, "current"), u"true");
  EXPECT_EQ(item.find_first(".taskbar_item_txt").text(), u"Notes");
  // The server must have finished before the event's handle is closed and before `texts`, which it
  // was given, goes out of scope.
  SetEvent(stop);
  server.Join();
  CloseHandle(stop);
}

}  // namespace
}  // namespace snxtaskbartest
