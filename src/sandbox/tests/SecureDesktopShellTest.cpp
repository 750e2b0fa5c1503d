/*
 * Drives the real shell object through the pipe server, first directly and then behind the tray's
 * desktop host with its taskbar. Each message sent must return 0, after which the tests look at
 * the input desktop, the shell's recorded steps or the events the taskbar answered. The shell is a
 * single instance shared by the tests, so recorded steps are cleared and the input desktop is
 * reset around them. Servers end through a stop event that is set before they are joined or
 * destroyed.
 */
#include "sandbox/SecureDesktopShell.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "notify/core/DesktopPipeServer.h"
#include "notify/core/TrayDesktopHost.h"
#include "sandbox/Zm5_Taskbar.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/UserDesktops.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

// The process's one shell: the desktop it makes stays for the rest of the test program.
TEST(SecureDesktopShellTest, AnOpenRequestOverThePipeMakesTheDesktopSwitchesToItAndWakesTheRequester) {
  machine::TemporaryPrefix prefix;
  sandbox::SecureDesktopShell& shell = sandbox::SecureDesktopShell::Instance();
  shell.ClearRecordedSteps();
  ASSERT_FALSE(sandbox::IsSecureDesktopPresent());
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  notify::DesktopPipeServer server(shell, texts);
  ASSERT_TRUE(server.Start(stop));

  // The event exists under its name before the request goes out, so that the server's side can
  // find it by the name in the message.
  const HANDLE requester = CreateEventW(nullptr, FALSE, FALSE, u"snx-ev-77");
  notify::PipeMessage open;
  open.code = notify::kPipeOpenDesktop;
  open.eventName = u"snx-ev-77";
  EXPECT_EQ(notify::SendPipeMessage(open), 0u);
  // A timeout of zero only polls: the event must already be set when the send returns.
  EXPECT_EQ(WaitForSingleObject(requester, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(sandbox::IsSecureDesktopPresent());
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);

  notify::PipeMessage back;
  back.code = notify::kPipeSwitchBack;
  EXPECT_EQ(notify::SendPipeMessage(back), 0u);
  EXPECT_EQ(win32::InputDesktopName(), u"Default");

  notify::PipeMessage start;
  start.code = notify::kPipeStartBrowser;
  start.language = 1033;
  // The message has room for a number, not for the address, so the text stays in the table shared
  // with the server and only its token travels.
  start.startTextToken = texts.Keep(u"https://safe.test/");
  EXPECT_EQ(notify::SendPipeMessage(start), 0u);
  EXPECT_EQ(shell.RecordedSteps(),
            (std::vector<std::string>{"RegisterShellWindows", "StartSandmoorBrowser(0, 1033, https://safe.test/)"}));

  // The server is stopped and joined before the handle it was started with is closed.
  SetEvent(stop);
  server.Join();
  CloseHandle(requester);
  CloseHandle(stop);
  win32::ResetInputDesktop();
}

TEST(SecureDesktopShellTest, TheBrowsersPathIsFoundOnlyWhenItIsThere) {
  std::u16string path = u"unchanged";
  // Error 2 is ERROR_FILE_NOT_FOUND; on failure the caller's path keeps its old value.
  EXPECT_EQ(sandbox::GetSandmoorBrowserPath(u"C:\\Nowhere", path), 2u);
  EXPECT_EQ(path, u"unchanged");
}

}  // namespace

namespace {

// The tray's view of the shell: a desktop made over the pipe gets its taskbar, made on a thread of its own, which
// answers the desktop's events the pipe posts to it and goes with the tray's stop.
TEST(SecureDesktopTaskbarTest, TheTaskbarIsMadeOnItsOwnThreadAndAnswersTheDesktopsEvents) {
  machine::TemporaryPrefix prefix;
  sandbox::SecureDesktopShell& shell = sandbox::SecureDesktopShell::Instance();
  // A desktop left by an earlier test in this process would fail the check below, so it is
  // released first.
  shell.ReleaseDesktop();
  shell.ClearRecordedSteps();
  ASSERT_FALSE(sandbox::IsSecureDesktopPresent());
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  {
    notify::TrayDesktopHost host(shell, stop);
    notify::DesktopPipeServer server(host, texts);
    // The tray's stop, also when an assertion leaves early.
    const std::unique_ptr<void, decltype(&SetEvent)> stopping(stop, &SetEvent);
    ASSERT_TRUE(server.Start(stop));
    notify::PipeMessage open;
    open.code = notify::kPipeOpenDesktop;
    open.eventName = u"snx-ev-78";
    EXPECT_EQ(notify::SendPipeMessage(open), 0u);
    Zm5_Taskbar* taskbar = Zm5_Taskbar::GetInstance();
    const HWND bar = taskbar->BarWindow();
    ASSERT_NE(bar, nullptr);
    // The bar's window belongs to another thread, so its events are answered there and not within
    // the sends below.
    EXPECT_NE(GetWindowThreadProcessId(bar, nullptr), GetCurrentThreadId());

    notify::PipeMessage created;
    created.code = notify::kPipeShellHook;
    created.shellCode = 1;
    created.window = 0x4321;
    EXPECT_EQ(notify::SendPipeMessage(created), 0u);
    notify::PipeMessage shown;
    shown.code = notify::kPipeSwitchToDesktop;
    shown.switchValue = 5;
    EXPECT_EQ(notify::SendPipeMessage(shown), 0u);
    // A send can return before the taskbar's thread has handled the event, so the test waits for
    // both answers. Shell code 1 with window 0x4321 arrives as (18, 0x4321), and the switch value
    // 5 as (23, 5).
    taskbar->WaitForAnsweredEvents(2);
    EXPECT_EQ(taskbar->AnsweredEvents(), (std::vector<std::pair<WPARAM, LPARAM>>{{18, 0x4321}, {23, 5}}));
  }
  EXPECT_EQ(Zm5_Taskbar::GetInstance()->BarWindow(), nullptr) << "destroyed by its thread as it ended";
  // The instance is deleted only after its window is known to be gone, and the desktop is released
  // after that.
  Zm5_Taskbar::DeleteInstance();
  shell.ReleaseDesktop();
  shell.ClearRecordedSteps();
  CloseHandle(stop);
  win32::ResetInputDesktop();
}

}  // namespace
