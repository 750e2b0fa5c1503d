// The secure desktop's own shell on its shell thread: its windows, the broadcast and service objects it starts
// with, its answers through the tray window, the shell-hook registration and the notices it forwards through the
// pipe to the desktop's taskbar.

#include "sandbox/securedesktop/ShellEmulation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "fs/ScriptedDevice.h"
#include "machine/TemporaryPrefix.h"
#include "modules/SystemModules.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "sandbox/securedesktop/tray/TrayDesktopHost.h"
#include "win32/DebugOutput.h"
#include "win32/Display.h"
#include "win32/Event.h"
#include "win32/MessageQueue.h"
#include "win32/MinimizedMetrics.h"
#include "win32/Recorders.h"
#include "win32/ShellRoles.h"
#include "win32/Thread.h"
#include "win32/UserDesktops.h"
#include "win32/VirtualScreen.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowProcesses.h"

namespace {

using sandbox::DesktopThreadBlock;
using sandbox::SecureDesktopShell;

constexpr CLSID kServiceClass = com::GuidLiteral("7A3E5C11-2D4B-4F60-8E9A-1B2C3D4E5F60");
// Differs from the class above in its last digit and never gets a factory, so creating it must
// fail.
constexpr CLSID kUnknownClass = com::GuidLiteral("7A3E5C11-2D4B-4F60-8E9A-1B2C3D4E5F61");

// Shared by the whole process and not emptied by the fixture, so a test clears it before it makes
// a desktop. The list has no lock; tests read it after CreateSecureDesktop has returned.
std::vector<DWORD>& OpenedServices() {
  static std::vector<DWORD> commands;
  return commands;
}

class ServiceObject final : public com::ComObject<IOleCommandTarget> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IOleCommandTarget) {
      return Give<IOleCommandTarget>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return OLECMDERR_E_NOTSUPPORTED; }
  HRESULT Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT*) override {
    // Commands of another group, or of none, are answered but not recorded.
    if (group != nullptr && *group == CGID_ShellServiceObject) {
      OpenedServices().push_back(command);
    }
    return S_OK;
  }
};

// The windows of the secure desktop a thread there finds by class.
struct FoundWindows {
  HWND desktop = nullptr;
  HWND tray = nullptr;
  HWND trayNotify = nullptr;
};

// Has to run through RunThread, because a window search sees the calling thread's desktop only.
// The notification window is looked up as a child of the tray window.
DWORD FindShellWindows(DesktopThreadBlock* block) {
  auto* found = static_cast<FoundWindows*>(block->data);
  found->desktop = FindWindowW(sandbox::kDesktopWindowClass, nullptr);
  found->tray = FindWindowW(sandbox::kTrayWindowClass, nullptr);
  found->trayNotify = FindWindowExW(found->tray, nullptr, sandbox::kTrayNotifyWindowClass, nullptr);
  return 0;
}

// A program's window on the secure desktop that counts the "TaskbarCreated" it hears.
struct DesktopProgram {
  // The test sets the desktop before it starts the thread. The thread fills in window and id
  // before it sets the event, and the count is read after the thread has ended, so no lock is
  // needed.
  HDESK desktop = nullptr;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window = nullptr;
  DWORD threadId = 0;
  int taskbarCreated = 0;
};

LRESULT CountTaskbarCreated(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Registering the same text gives the same number everywhere in the session, so the window and
  // the shell agree on it without sharing anything.
  if (message == RegisterWindowMessageW(u"TaskbarCreated")) {
    ++reinterpret_cast<DesktopProgram*>(GetWindowLongPtrW(window, GWLP_USERDATA))->taskbarCreated;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

DWORD RunDesktopProgram(LPVOID parameter) {
  auto* program = static_cast<DesktopProgram*>(parameter);
  // Must come before the window is made: a thread that owns a window can no longer change its
  // desktop, and the window belongs to the desktop the thread is on.
  SetThreadDesktop(program->desktop);
  program->window = CreateWindowExW(0, u"ShellTestProgram", u"program", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  // The window procedure counts through this pointer, so it has to be set before the broadcast can
  // arrive. The test makes the shell only after the ready event below.
  SetWindowLongPtrW(program->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(program));
  program->threadId = GetCurrentThreadId();
  SetEvent(program->ready);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  // A window can be destroyed only by the thread that made it, so this happens here and not in the
  // test.
  DestroyWindow(program->window);
  return 0;
}

class ShellEmulationTest : public ::testing::Test {
 protected:
  ShellEmulationTest() {
    // Four zero bytes are one word of 0, which turns the fade off, so switches need no clock.
    driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, std::vector<BYTE>(4, 0));
    win32::ClearRecorders();
  }
  ~ShellEmulationTest() override {
    // Ends the shell before the shared state is reset, because its threads could otherwise still
    // change that state.
    shell_.reset();
    win32::ResetInputDesktop();
    win32::ClearRecorders();
    win32::ResetMinimizedMetrics();
  }

  FoundWindows Found() {
    FoundWindows found;
    // Waits for the thread, since it writes into a local of this method.
    shell_->RunThread(FindShellWindows, &found, true, nullptr, nullptr);
    return found;
  }
  // Writes the text unchecked, so a test can register values that are no class id. A failed
  // assertion ends this helper and not the test.
  static void RegisterServices(const std::vector<std::pair<const char16_t*, std::u16string>>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, sandbox::kShellServiceObjectsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, text] : values) {
      EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }
  // The structure points at the caller's own bytes, so a rectangle the window writes back shows up
  // there. The send returns after the window has answered, which keeps the local structure valid
  // for long enough.
  LRESULT CopyData(ULONG_PTR kind, std::vector<BYTE>& bytes) const {
    COPYDATASTRUCT data{kind, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessageW(shell_->Shell().TrayWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  machine::TemporaryPrefix prefix_;
  fs::ScriptedDevice driver_{sandbox::kSandboxDriverPath};
  win32::ScopedDisplay display_{win32::Display{.screenWidth = 1600, .screenHeight = 900}};
  win32::ScopedVirtualScreen virtualScreen_{2000, 1000};
  std::unique_ptr<SecureDesktopShell> shell_ = std::make_unique<SecureDesktopShell>();
};

TEST_F(ShellEmulationTest, TheShellThreadMakesTheDesktopAndTrayWindowsOnTheSecureDesktop) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  const FoundWindows found = Found();
  ASSERT_NE(found.desktop, nullptr);
  EXPECT_EQ(found.desktop, shell_->Shell().DesktopWindow());
  EXPECT_EQ(found.tray, shell_->Shell().TrayWindow());
  EXPECT_NE(found.trayNotify, nullptr);
  EXPECT_EQ(FindWindowW(sandbox::kDesktopWindowClass, nullptr), nullptr) << "not on the default desktop";

  RECT placed{};
  GetWindowRect(found.desktop, &placed);
  // 2000 by 1000 is the virtual screen; the display alone would give 1600 by 900.
  EXPECT_EQ(placed.right - placed.left, 2000) << "over the whole virtual screen";
  EXPECT_EQ(placed.bottom - placed.top, 1000);
  EXPECT_TRUE(IsWindowVisible(found.desktop));
  EXPECT_FALSE(IsWindowVisible(found.tray));
  // No window follows it in the Z order, so other windows lie above it.
  EXPECT_EQ(GetWindow(found.desktop, GW_HWNDNEXT), nullptr) << "at the bottom of the Z order";

  shell_->ReleaseDesktop();
  EXPECT_FALSE(IsWindow(found.desktop)) << "the windows go with the shell thread";
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U) << "and a new shell thread makes them again";
  EXPECT_NE(Found().desktop, nullptr);
}

TEST_F(ShellEmulationTest, AShellThreadThatCannotRegisterItsClassEndsWithTheError) {
  WNDCLASSEXW taken{};
  taken.cbSize = sizeof taken;
  taken.lpfnWndProc = DefWindowProcW;
  taken.lpszClassName = sandbox::kDesktopWindowClass;
  // Takes the class name first, so the shell thread's own registration fails and its error has to
  // come out of CreateSecureDesktop.
  ASSERT_NE(RegisterClassExW(&taken), 0);
  EXPECT_EQ(shell_->CreateSecureDesktop(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  // Succeeds only if the class still exists, so the failed start did not remove what it had not
  // registered. It also frees the name for the next try.
  EXPECT_TRUE(UnregisterClassW(sandbox::kDesktopWindowClass, nullptr)) << "the shell left the test's class alone";
  EXPECT_EQ(shell_->CreateSecureDesktop(), 0U) << "the next try starts a shell thread";
}

TEST_F(ShellEmulationTest, TheDesktopsProgramsHearTaskbarCreatedAndServiceObjectsAreOpened) {
  WNDCLASSEXW programClass{};
  programClass.cbSize = sizeof programClass;
  programClass.lpfnWndProc = CountTaskbarCreated;
  programClass.lpszClassName = u"ShellTestProgram";
  RegisterClassExW(&programClass);
  auto factory = com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<ServiceObject>::Make());
  com::ClassRegistration registration(kServiceClass, factory.Get());
  // One id without a factory, one with, and one text that is no id. The two bad values must not
  // keep the good one from being opened.
  RegisterServices({{u"Unknown", com::GuidToString(kUnknownClass)},
                    {u"Registered", com::GuidToString(kServiceClass)},
                    {u"NotAClass", u"no class"}});
  OpenedServices().clear();

  // The program runs on the desktop before its shell starts.
  DesktopProgram program;
  // Made by the test under the shell's desktop name, so that a program can already be listening
  // there when the shell starts.
  program.desktop = CreateDesktopW(sandbox::kSecureDesktopName, nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  const HANDLE programThread = CreateThread(nullptr, 0, RunDesktopProgram, &program, 0, nullptr);
  // Without this wait the shell could send its broadcast before the window exists, and the count
  // would stay 0.
  WaitForSingleObject(program.ready, INFINITE);
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  EXPECT_EQ(OpenedServices(), std::vector<DWORD>{SSOCMDID_OPEN}) << "the registered class only";

  PostThreadMessageW(program.threadId, WM_QUIT, 0, 0);
  WaitForSingleObject(programThread, INFINITE);
  // Read after the program's thread has ended, so a late message can no longer change it.
  EXPECT_EQ(program.taskbarCreated, 1);
  CloseHandle(programThread);
  CloseHandle(program.ready);
  CloseDesktop(program.desktop);
  // Released here and not in the fixture's destructor: the factory and its registration are locals
  // of this test and would be gone by then.
  shell_.reset();
  UnregisterClassW(u"ShellTestProgram", nullptr);
}

TEST_F(ShellEmulationTest, WithoutTheKeyNoServiceObjectStarts) {
  // Entries of an earlier test would otherwise make this one fail.
  OpenedServices().clear();
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  EXPECT_TRUE(OpenedServices().empty());
}

TEST_F(ShellEmulationTest, TheTrayWindowAnswersWellFormedRequestsOnly) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  sandbox::AppBarData record;
  record.size = sandbox::kAppBarDataSize;
  record.window = 0x51;
  // The record is followed by four bytes for the message number. They are zero here, which is
  // ABM_NEW.
  std::vector<BYTE> appBar(sizeof record + 4, 0);
  std::memcpy(appBar.data(), &record, sizeof record);
  EXPECT_EQ(CopyData(0, appBar), 1) << "ABM_NEW";
  EXPECT_EQ(CopyData(0, appBar), 0) << "ABM_NEW again";
  // The number fits in the lowest byte of its word, so the other three stay zero.
  appBar[sizeof record] = static_cast<BYTE>(sandbox::ABM_GETTASKBARPOS);
  EXPECT_EQ(CopyData(0, appBar), 1);
  sandbox::AppBarData answered;
  std::memcpy(&answered, appBar.data(), sizeof answered);
  EXPECT_EQ(answered.right - answered.left, 2000) << "the rectangle comes back in the request's copy";

  // Cut to 39 bytes while its beginning is unchanged: the window has to check the length it got
  // and not just the record's size word.
  std::vector<BYTE> shortRequest(appBar.begin(), appBar.begin() + 39);
  EXPECT_EQ(CopyData(0, shortRequest), 0);
  std::vector<BYTE> wideRecord = appBar;
  // Changes the record's first byte only. The data are as long as before, and the request is still
  // refused.
  wideRecord[0] = 48;
  EXPECT_EQ(CopyData(0, wideRecord), 0);
  // The bytes are the ones that were answered above, so it is the kind that gets them refused.
  EXPECT_EQ(CopyData(2, appBar), 0) << "another kind";

  // Kind 1 carries notification icons. Twelve zero bytes hold no full record, but the request is
  // answered and logged with zero fields.
  std::vector<BYTE> icon(8 + 4, 0);
  EXPECT_EQ(CopyData(1, icon), 1);
  ASSERT_EQ(win32::RecordedDebugOutput().size(), 1U);
  EXPECT_TRUE(win32::RecordedDebugOutput()[0].starts_with(u"Tray: add(0), hwnd:0(0)"));
}

// The registration hides minimized windows for this session only and makes the desktop window the shell.
TEST_F(ShellEmulationTest, TheRegistrationTakesTheShellRolesWithoutTouchingTheProfile) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  // Stays 0 until the registration has run, so other tests use it to see whether it did.
  EXPECT_EQ(shell_->Shell().ShellHookMessage(), 0U);
  EXPECT_EQ(shell_->RunThread(SecureDesktopShell::RegisterShellHooks, nullptr, true, nullptr, nullptr), 0U);
  const HWND desktop = shell_->Shell().DesktopWindow();
  EXPECT_EQ(shell_->Shell().ShellHookMessage(), RegisterWindowMessageW(u"SHELLHOOK"));
  EXPECT_EQ(GetShellWindow(), desktop);
  EXPECT_EQ(GetTaskmanWindow(), desktop);
  EXPECT_EQ(win32::CurrentMinimizedMetrics().iArrange, ARW_HIDE);
  EXPECT_EQ(win32::ProfileMinimizedMetrics().iArrange, ARW_BOTTOMLEFT);
}

TEST_F(ShellEmulationTest, AMissingShellRoleIsLeftOut) {
  // The old shell has to go and the role has to be empty first, or a shell window set earlier
  // could pass for this test's result.
  shell_.reset();
  SetShellWindow(nullptr);
  {
    // The function is hidden only while the shell is constructed and is back before the
    // registration runs. The role still stays unset, so the shell looks the function up when it is
    // made and keeps the outcome.
    modules::ScopedWithheldExport olderSystem(u"user32.dll", "SetShellWindow");
    shell_ = std::make_unique<SecureDesktopShell>();
  }
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  EXPECT_EQ(shell_->RunThread(SecureDesktopShell::RegisterShellHooks, nullptr, true, nullptr, nullptr), 0U);
  EXPECT_EQ(GetShellWindow(), nullptr);
  // The missing function costs its own role only; the others are still taken.
  EXPECT_EQ(GetTaskmanWindow(), shell_->Shell().DesktopWindow());
  EXPECT_NE(shell_->Shell().ShellHookMessage(), 0U);
}

// Shell-hook notices reach the desktop's taskbar through the pipe, once the registration ran.
TEST_F(ShellEmulationTest, ShellHookNoticesReachTheTaskbarThroughThePipe) {
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  notify::DesktopPipeServer server(*shell_, texts);
  ASSERT_TRUE(server.Start(stop));
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  const HWND desktop = shell_->Shell().DesktopWindow();
  const UINT shellHook = RegisterWindowMessageW(u"SHELLHOOK");
  // A made-up handle, passed along as a number: 0x10777 appears as 67447 in the recorded steps.
  const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10777));

  // The pipe server is already running, so an empty record means that the shell itself dropped the
  // notice.
  SendMessageW(desktop, shellHook, HSHELL_WINDOWCREATED, reinterpret_cast<LPARAM>(window));
  EXPECT_TRUE(shell_->RecordedSteps().empty()) << "not registered yet";

  shell_->RunThread(SecureDesktopShell::RegisterShellHooks, nullptr, true, nullptr, nullptr);
  for (WPARAM code :
       {HSHELL_WINDOWCREATED, HSHELL_WINDOWDESTROYED, HSHELL_WINDOWACTIVATED, HSHELL_RUDEAPPACTIVATED, HSHELL_REDRAW}) {
    SendMessageW(desktop, shellHook, code, reinterpret_cast<LPARAM>(window));
  }
  // This notice carries a pointer to a structure in place of a window, and the window is taken
  // from it. The send waits for the answer, so a local is enough.
  SHELLHOOKINFO minimized{window, RECT{1, 2, 3, 4}};
  SendMessageW(desktop, shellHook, HSHELL_GETMINRECT, reinterpret_cast<LPARAM>(&minimized));
  const std::string value = std::to_string(0x10777);
  // Both activation codes become event 20. The lists must match exactly, so neither the
  // registration nor the early notice may have recorded a step.
  EXPECT_EQ(shell_->RecordedSteps(),
            (std::vector<std::string>{"TaskbarEvent(18, " + value + ")", "TaskbarEvent(19, " + value + ")",
                                      "TaskbarEvent(20, " + value + ")", "TaskbarEvent(20, " + value + ")",
                                      "TaskbarEvent(22, " + value + ")", "TaskbarEvent(21, " + value + ")"}));
  SetEvent(stop);
  server.Join();
  CloseHandle(stop);
}

// End to end: the desktop entered through the pipe gets its shell, and a program's window made there reaches the
// desktop's taskbar.
TEST_F(ShellEmulationTest, AProgramsWindowOnTheEnteredDesktopReachesTheTaskbar) {
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  {
    // The guard declared after the server sets the stop event before the server and the host are
    // destroyed, also when the assertion leaves early.
    notify::TrayDesktopHost host(*shell_, stop);
    notify::DesktopPipeServer server(host, texts);
    const std::unique_ptr<void, decltype(&SetEvent)> stopping(stop, &SetEvent);
    ASSERT_TRUE(server.Start(stop));
    notify::PipeMessage open;
    open.code = notify::kPipeOpenDesktop;
    open.eventName = u"snx-ev-91";
    EXPECT_EQ(notify::SendPipeMessage(open), 0U);
    notify::PipeMessage browser;
    browser.code = notify::kPipeStartBrowser;
    EXPECT_EQ(notify::SendPipeMessage(browser), 0U);
    EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
    const FoundWindows found = Found();
    EXPECT_NE(found.desktop, nullptr);
    EXPECT_NE(found.tray, nullptr);

    // Carries the window out of the thread. The attribution makes it pass as a window of process
    // 4242 instead of this one.
    struct Made {
      HWND window = nullptr;
      std::unique_ptr<win32::ScopedWindowProcess> attribution;
    } made;
    // Drops the steps recorded while the desktop was entered.
    shell_->ClearRecordedSteps();
    shell_->RunThread(
        [](DesktopThreadBlock* block) -> DWORD {
          auto* made = static_cast<Made*>(block->data);
          made->window = CreateWindowExW(0, u"Static", u"program", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                         nullptr, nullptr);
          // In place before the window is first shown and kept until after it is destroyed, so the
          // window counts as 4242's for the whole time it can be seen.
          made->attribution = std::make_unique<win32::ScopedWindowProcess>(made->window, 4242);
          ShowWindow(made->window, SW_SHOWNA);
          DestroyWindow(made->window);
          made->attribution.reset();
          return 0;
        },
        &made, true, nullptr, nullptr);
    // The window is already destroyed; its handle serves only as the number expected in both
    // events.
    const std::string value = std::to_string(reinterpret_cast<uintptr_t>(made.window));
    // Looked for as a neighbouring pair anywhere in the steps, so events for other windows before
    // or after it do no harm. The loop below has no time limit: without the pair the test does not
    // end.
    const std::vector<std::string> expected = {"TaskbarEvent(18, " + value + ")", "TaskbarEvent(19, " + value + ")"};
    // The shell's thread passes the notices on as it gets them.
    for (std::vector<std::string> steps = shell_->RecordedSteps();
         std::search(steps.begin(), steps.end(), expected.begin(), expected.end()) == steps.end();
         steps = shell_->RecordedSteps()) {
      std::this_thread::yield();
    }
  }
  // Comes after the block, when the host has been told to stop and is gone, so nobody uses the
  // instance any more.
  Zm5_Taskbar::DeleteInstance();
  CloseHandle(stop);
}

}  // namespace
