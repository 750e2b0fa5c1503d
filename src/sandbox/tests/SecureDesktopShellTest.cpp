#include "sandbox/SecureDesktopShell.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "notify/DesktopPipeServer.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/UserDesktops.h"
#include "win32/Waits.h"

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

  const HANDLE requester = CreateEventW(nullptr, FALSE, FALSE, u"snx-ev-77");
  notify::PipeMessage open;
  open.code = notify::kPipeOpenDesktop;
  open.eventName = u"snx-ev-77";
  EXPECT_EQ(notify::SendPipeMessage(open), 0u);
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
  start.startTextToken = texts.Keep(u"https://safe.test/");
  EXPECT_EQ(notify::SendPipeMessage(start), 0u);
  EXPECT_EQ(shell.RecordedSteps(),
            (std::vector<std::string>{"StartKeyboardBridge", "SecureDesktopTaskbarThread", "RegisterShellWindows",
                                      "StartSandmoorBrowser(0, 1033, https://safe.test/)"}));

  SetEvent(stop);
  server.Join();
  CloseHandle(requester);
  CloseHandle(stop);
  win32::ResetInputDesktop();
}

TEST(SecureDesktopShellTest, TheBrowsersPathIsFoundOnlyWhenItIsThere) {
  std::u16string path = u"unchanged";
  EXPECT_EQ(sandbox::GetSandmoorBrowserPath(u"C:\\Nowhere", path), 2u);
  EXPECT_EQ(path, u"unchanged");
}

}  // namespace
