/*
 * Drives one SecureDesktopShell through making its desktop, running functions on threads there,
 * switching input to it and back with and without a screen fade, starting and closing a browser
 * window, and serving pipe requests, then reads the results back through Win32 calls. The fixture
 * supplies a temporary prefix, a scripted driver, a display and a larger virtual screen before it
 * makes the shell. Gamma ramp and input desktop outlive a single test, so the fixture puts both
 * back. Thread functions get their arguments through a DesktopThreadBlock, and a test that does
 * not wait inside RunThread has to wait on the returned handle before it reads what the thread
 * wrote.
 */
#include "sandbox/securedesktop/SecureDesktopShell.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "fs/ScriptedDevice.h"
#include "gdi/GammaRamp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "sandbox/securedesktop/tray/TrayDesktopHost.h"
#include "win32/Display.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/UserDesktops.h"
#include "win32/VirtualScreen.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

using sandbox::DesktopThreadBlock;
using sandbox::SecureDesktopShell;

// Has no trailing backslash. One test stores it in the registry with one added and still expects a
// single separator in the browser's path.
constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";

// Packs the words in memory order as an answer buffer for the scripted driver, so one word makes a
// four-byte answer.
std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes(words.size() * sizeof(DWORD));
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

// The driver turns the fade off unless a test turns it on: only the fade's own tests run it, on a manual clock.
class SecureDesktopShellTest : public ::testing::Test {
 protected:
  SecureDesktopShellTest() {
    driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, Words({0}));
    gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp());
  }
  // The shell goes first, in the destructor body, so that nothing it does while ending can undo
  // the ramp and input desktop reset after it.
  ~SecureDesktopShellTest() override {
    shell_.reset();
    gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp());
    win32::ResetInputDesktop();
  }

  // The rectangle starts as all zeros, so a failed call shows up as an empty area rather than as
  // stale numbers.
  static RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
  }
  // Returns void because the ASSERT macros need it. A failed assertion leaves this helper only,
  // and the calling test runs on.
  static void SetProgramFolder(const std::u16string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The byte count includes the terminator: a folder of 3 characters is stored as (3 + 1) * 2 =
    // 8 bytes.
    ASSERT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The host's view of the file the shell knows under drive C: the prefix keeps that drive in its
  // drive_c folder.
  std::filesystem::path HostBrowser() const {
    return prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "sdmoor" / "SandmoorBrowser.exe";
  }
  // Two bytes are enough for the file to exist but not for it to run as a program. The temporary
  // stream closes at the end of the statement, so the file is complete on return.
  void PutBrowserFile() const {
    std::filesystem::create_directories(HostBrowser().parent_path());
    std::ofstream(HostBrowser()) << "MZ";
  }

  // Members are built from here down, so the shell comes last and finds prefix, driver, display
  // and virtual screen in place.
  machine::TemporaryPrefix prefix_;
  fs::ScriptedDevice driver_{sandbox::kSandboxDriverPath};
  win32::ScopedDisplay display_{
      win32::Display{.screenWidth = 1600, .screenHeight = 900, .workArea = RECT{0, 0, 1600, 860}}};
  // Larger than the 1600 by 900 display on purpose: a width of 2000 or 1600 tells which of the two
  // sized a rectangle.
  win32::ScopedVirtualScreen virtualScreen_{2000, 1000};
  std::unique_ptr<SecureDesktopShell> shell_ = std::make_unique<SecureDesktopShell>();
};

// Reports through two channels: the desktop name goes into the caller's string, which must live
// until the thread ends, and 42 says that the block carried a shell. 42 cannot be mistaken for
// success or for the invalid-handle error.
DWORD ReportDesktop(DesktopThreadBlock* block) {
  *static_cast<std::u16string*>(block->data) = win32::ThreadDesktopName();
  return block->shell != nullptr ? 42 : 1;
}

// Covers both modes of RunThread. When it waits, it returns the function's own exit code and sets
// the thread id to 0; when it does not, it returns 0 at once and hands out an id and a handle that
// the caller must close.
TEST_F(SecureDesktopShellTest, TheDesktopComesWithItsShellThreadAndFunctionsRunOnIt) {
  std::u16string seen;
  // Starts at a non-zero value so that the 0 expected after the waiting call proves that the id
  // was written.
  DWORD threadId = 5;
  EXPECT_EQ(shell_->RunThread(ReportDesktop, &seen, true, nullptr, &threadId), static_cast<DWORD>(ERROR_INVALID_HANDLE))
      << "no desktop to attach to";
  EXPECT_TRUE(seen.empty());
  ASSERT_FALSE(SecureDesktopShell::IsSecureDesktopPresent());
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  EXPECT_TRUE(SecureDesktopShell::IsSecureDesktopPresent());
  EXPECT_EQ(win32::InputDesktopName(), u"Default") << "made, not entered";

  EXPECT_EQ(shell_->RunThread(ReportDesktop, &seen, true, nullptr, &threadId), 42U);
  EXPECT_EQ(seen, sandbox::kSecureDesktopName);
  EXPECT_EQ(threadId, 0U);

  // Emptied so that the name left by the waiting call cannot satisfy the check on the second one.
  seen.clear();
  HANDLE thread = nullptr;
  EXPECT_EQ(shell_->RunThread(ReportDesktop, &seen, false, &thread, &threadId), 0U);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(threadId, 0U);
  // Needed before both reads below: the other thread writes the string, and the exit code of a
  // running thread would be STILL_ACTIVE.
  WaitForSingleObject(thread, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeThread(thread, &exitCode);
  EXPECT_EQ(exitCode, 42U);
  EXPECT_EQ(seen, sandbox::kSecureDesktopName);
  CloseHandle(thread);

  shell_->ReleaseDesktop();
  EXPECT_FALSE(SecureDesktopShell::IsSecureDesktopPresent()) << "gone with the shell thread";
}

// The expected bottom of 940 leaves 60 of the virtual screen's 1000 rows free, and the width is
// the virtual screen's 2000, not the display's 1600.
TEST_F(SecureDesktopShellTest, SwitchingInLeavesRoomForTheTaskbarAndSwitchingOutPutsTheWorkAreaBack) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  EXPECT_NE(shell_->SwitchToDefaultDesktop(), 0U) << "never switched in: nothing to go back to";
  // The refused switch must not touch the work area either.
  EXPECT_EQ(WorkArea().bottom, 860);

  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  RECT area = WorkArea();
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 73);
  EXPECT_EQ(area.right, 2000);
  EXPECT_EQ(area.bottom, 940);
  // A second switch must not save the area again. If it did, it would store the secure desktop's
  // own 940 as the user's, and the switch back would restore that instead of 860.
  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U) << "again, while in";

  ASSERT_EQ(shell_->SwitchToDefaultDesktop(), 0U);
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  area = WorkArea();
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.bottom, 860) << "the user's work area, not the one of the first switch";
}

TEST_F(SecureDesktopShellTest, WithoutAVirtualScreenTheFullScreenMetricsSizeTheWorkArea) {
  // Replaces the fixture's 2000 by 1000 virtual screen, so the shell has to take its sizes from
  // elsewhere.
  const win32::ScopedVirtualScreen none(0, 0);
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  const RECT area = WorkArea();
  // The width is now the display's 1600. The bottom of 800 is again 60 short, this time of the 860
  // rows in the display's work area.
  EXPECT_EQ(area.right, 1600);
  EXPECT_EQ(area.bottom, 800);
}

TEST_F(SecureDesktopShellTest, AfterItsHandleWentTheNextSwitchFindsTheDesktopByName) {
  // The test makes the desktop itself and keeps it alive with this handle. The shell holds none,
  // so its switch can succeed only by opening the desktop by name.
  const HDESK kept = CreateDesktopW(sandbox::kSecureDesktopName, nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  EXPECT_EQ(shell_->DesktopHandle(), nullptr);
  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  EXPECT_NE(shell_->DesktopHandle(), nullptr);
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  CloseDesktop(kept);
}

// The fade's steps come from the manual clock: the test lets 250 ms pass while the switching thread pauses.
class SecureDesktopFadeTest : public SecureDesktopShellTest {
 protected:
  // Runs after the base constructor, so its answer 1 takes the place of the 0 given there.
  SecureDesktopFadeTest() { driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, Words({1})); }

  // Switches on a thread of its own and lets each fade run through; the ramps set meanwhile.
  std::vector<gdi::GammaRamp> SwitchWithFade(bool fades) {
    // Written by the switching thread through a reference and read only after the join, which also
    // keeps the captured locals alive for as long as the thread uses them.
    BOOL switched = FALSE;
    const HDESK secure = shell_->DesktopHandle();
    std::thread switching([&] { switched = shell_->SwitchDesktopWithFade(secure); });
    if (fades) {
      // Each fade pauses 2 ms after its first step; the darkening starts at 0, the brightening at 250.
      for (uint64_t pause : {uint64_t{2}, uint64_t{252}}) {
        // Waiting for the pause first makes sure that the fade has read its start time before the
        // clock moves. The darkening starts at 0 and pauses until 2; advancing to 250 ends it. The
        // brightening then starts at 250 and pauses until 252, so the second advance, to 500, ends
        // that one.
        clock_.WaitForWaiterUntil(pause);
        clock_.Advance(250);
      }
    }
    // With fades false nobody moves the clock, so the switch has to finish without pausing on it.
    switching.join();
    EXPECT_TRUE(switched);
    EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
    return gdi::GammaRampsSet();
  }

  // Declared before the scope that refers to it. Both are gone when the base destructor releases
  // the shell, so no thread may still be pausing on this clock by then; the join in SwitchWithFade
  // sees to that.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(SecureDesktopFadeTest, TheScreenDarkensToHalfAndComesBackAroundTheSwitch) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  gdi::GammaRamp saved = gdi::IdentityGammaRamp();
  // Marks the ramp. The identity value at 100 is 0x6400, so a final write of a plain identity ramp
  // would not pass for the saved one.
  saved[100] = 0x1234;
  gdi::ResetScreenGammaRamp(saved);
  const std::vector<gdi::GammaRamp> ramps = SwitchWithFade(true);
  // Two ramps for the darkening, two for the brightening, and one that writes the saved ramp back
  // exactly.
  ASSERT_EQ(ramps.size(), 5U);
  // A multiplier of 256 is full brightness and 128 is half: entry 255 goes from 65280 to 32640 and
  // back.
  const uint32_t multipliers[] = {256, 128, 128, 256};
  for (size_t step = 0; step < 4; ++step) {
    EXPECT_EQ(ramps[step][255], 255 * multipliers[step]) << step;
    // The second run of 256 entries is green, so this checks that the colours are scaled alike.
    EXPECT_EQ(ramps[step][256 + 2], 2 * multipliers[step]) << step;
  }
  EXPECT_EQ(ramps[4], saved) << "the saved ramp is written back";
  EXPECT_EQ(gdi::ScreenGammaRamp(), saved);
}

// Goes through four causes for leaving the fade out: two unusual ramps, a ramp that cannot be
// read, and the driver's answer. The switch itself must succeed each time.
TEST_F(SecureDesktopFadeTest, WithoutAFadeTheSwitchHappensAtOnceAndTheRampIsLeftAlone) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  gdi::GammaRamp flatGreen = gdi::IdentityGammaRamp();
  // The last green entry drops from 0xFF00 to 0x00FF here, and below red entry 181 is already at
  // 0xFF00 where identity has 0xB500. The shell does not fade over either ramp.
  flatGreen[256 + 255] = 0x00FF;
  gdi::GammaRamp fullRed = gdi::IdentityGammaRamp();
  fullRed[181] = 0xFF00;
  for (const gdi::GammaRamp& ramp : {flatGreen, fullRed}) {
    gdi::ResetScreenGammaRamp(ramp);
    EXPECT_TRUE(SwitchWithFade(false).empty());
    EXPECT_EQ(gdi::ScreenGammaRamp(), ramp);
    // Input goes back to the default desktop so that the next pass has to switch for real to meet
    // the check in SwitchWithFade.
    win32::ResetInputDesktop();
  }
  gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp());
  gdi::FailGammaRampCalls(true, false);
  EXPECT_TRUE(SwitchWithFade(false).empty()) << "a ramp that cannot be read";
  win32::ResetInputDesktop();
  gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp());
  driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, Words({0}));
  EXPECT_TRUE(SwitchWithFade(false).empty()) << "the driver says off";
}

TEST_F(SecureDesktopShellTest, TheBrowserIsNotStartedTwiceWithoutAPageNorWithAUrlThatCouldPassSwitches) {
  EXPECT_EQ(shell_->StartSandmoorBrowser(0, 0x407, std::nullopt), static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
      << "no installation key";
  // The stored folder ends in a backslash here, and the path checked below must still have a
  // single one before sdmoor.
  SetProgramFolder(std::u16string(kProgramFolder) + u"\\");
  std::u16string path;
  // The path is filled even when the call fails, so a caller has to look at the return code and
  // not at whether the string is empty.
  EXPECT_EQ(SecureDesktopShell::GetSandmoorBrowserPath(path), static_cast<DWORD>(ERROR_PATH_NOT_FOUND))
      << "no such folder";
  EXPECT_EQ(path, std::u16string(kProgramFolder) + u"\\sdmoor\\SandmoorBrowser.exe") << "filled all the same";
  PutBrowserFile();
  EXPECT_EQ(SecureDesktopShell::GetSandmoorBrowserPath(path), 0U);

  // Refused are a dash behind leading blanks, a leading slash, and a quote inside the address,
  // which would end a quoted argument and let the rest be read as a switch.
  for (const char16_t* url : {u"  -x", u"/x", u"https://safe.test/\" --no-sandbox"}) {
    EXPECT_EQ(shell_->StartSandmoorBrowser(0, 0x407, std::u16string(url)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  // The file now exists but holds two bytes, so a return of 0 does not mean that a browser is
  // running.
  EXPECT_EQ(shell_->StartSandmoorBrowser(0, 0x407, std::nullopt), 0U) << "not a program that starts";

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  // A window of this class is enough for the shell to report a running browser; no browser process
  // is needed.
  windowClass.lpszClassName = sandbox::kBrowserWindowClass;
  RegisterClassExW(&windowClass);
  const HWND browser =
      CreateWindowExW(0, sandbox::kBrowserWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(shell_->StartSandmoorBrowser(0, 0x407, std::nullopt), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(shell_->StartSandmoorBrowser(0, 0x407, u"https://safe.test/"), 0U) << "a page starts another one";
  // The window has to go before its class, because a class with open windows cannot be
  // unregistered. The name must be free again for the test that registers it with another
  // procedure.
  DestroyWindow(browser);
  UnregisterClassW(sandbox::kBrowserWindowClass, nullptr);
}

// The default handling of WM_CLOSE destroys the window, which brings WM_DESTROY here. The quit
// message then ends the loop in ServeBrowserWindow, so a closed window becomes a finished thread.
LRESULT BrowserWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A browser window on the secure desktop, served until it is closed; the data is the event it sets once shown.
DWORD ServeBrowserWindow(DesktopThreadBlock* block) {
  const HWND window =
      CreateWindowExW(0, sandbox::kBrowserWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // Set before the null check, so that the waiting test wakes up even when the window could not be
  // made.
  SetEvent(static_cast<HANDLE>(block->data));
  if (window == nullptr) {
    return 1;
  }
  MSG message{};
  // Ends on WM_QUIT, for which GetMessageW returns 0, and also on its error value -1.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}

TEST_F(SecureDesktopShellTest, TheBrowserOnTheSecureDesktopIsAskedToClose) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = BrowserWindowProcedure;
  windowClass.lpszClassName = sandbox::kBrowserWindowClass;
  RegisterClassExW(&windowClass);
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  // A manual-reset event stays set, so it does not matter whether the window thread signals before
  // or after the test starts to wait.
  const HANDLE shown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE browser = nullptr;
  ASSERT_EQ(shell_->RunThread(ServeBrowserWindow, shown, false, &browser, nullptr), 0U);
  WaitForSingleObject(shown, INFINITE);
  EXPECT_EQ(FindWindowW(sandbox::kBrowserWindowClass, nullptr), nullptr) << "not on this thread's desktop";

  // CloseBrowser has to run on the secure desktop, since a window search covers the calling
  // thread's desktop only, as the check above shows.
  EXPECT_EQ(shell_->RunThread(SecureDesktopShell::CloseBrowser, nullptr, true, nullptr, nullptr), 0U);
  EXPECT_EQ(WaitForSingleObject(browser, INFINITE), WAIT_OBJECT_0);
  // Starts at 1 so that the expected 0 can come only from the ended thread.
  DWORD exitCode = 1;
  GetExitCodeThread(browser, &exitCode);
  EXPECT_EQ(exitCode, 0U) << "its window was closed";
  EXPECT_EQ(shell_->RunThread(SecureDesktopShell::CloseBrowser, nullptr, true, nullptr, nullptr), 0U)
      << "no browser: nothing to close";
  CloseHandle(browser);
  CloseHandle(shown);
  UnregisterClassW(sandbox::kBrowserWindowClass, nullptr);
}

// The tray's pipe server acts on the shell: a desktop made over the pipe is entered and wakes the requester.
TEST_F(SecureDesktopShellTest, AnOpenRequestOverThePipeMakesTheDesktopSwitchesToItAndWakesTheRequester) {
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  notify::DesktopPipeServer server(*shell_, texts);
  ASSERT_TRUE(server.Start(stop));

  // Made under the name the request will carry, and before the request is sent, so that the server
  // finds an event to set.
  const HANDLE requester = CreateEventW(nullptr, FALSE, FALSE, u"snx-ev-77");
  notify::PipeMessage open;
  open.code = notify::kPipeOpenDesktop;
  open.eventName = u"snx-ev-77";
  EXPECT_EQ(SecureDesktopShell::WritePipeMessage(open), 0U);
  // The zero timeout shows that the event was already set when the send returned, so the desktop
  // checks below need no waiting either.
  EXPECT_EQ(WaitForSingleObject(requester, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(SecureDesktopShell::IsSecureDesktopPresent());
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  EXPECT_NE(shell_->Shell().ShellHookMessage(), 0U) << "the shell-hook registration ran";

  notify::PipeMessage back;
  back.code = notify::kPipeSwitchBack;
  EXPECT_EQ(SecureDesktopShell::WritePipeMessage(back), 0U);
  EXPECT_EQ(win32::InputDesktopName(), u"Default");

  // The stop comes before the join, which otherwise waits for a server that nobody told to end.
  // The handles are closed after both.
  SetEvent(stop);
  server.Join();
  CloseHandle(requester);
  CloseHandle(stop);
}

// The tray's view of the shell: a desktop made over the pipe gets its taskbar, made on a thread of its own, which
// answers the desktop's events the pipe posts to it and goes with the tray's stop.
TEST_F(SecureDesktopShellTest, TheTaskbarIsMadeOnItsOwnThreadAndAnswersTheDesktopsEvents) {
  const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const std::filesystem::path program = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  // Also makes the parent folders; copy_file does not create missing ones.
  std::filesystem::create_directories(program / "1033");
  std::filesystem::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
  std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  // The modules are shared by the whole process. They are loaded before the taskbar is made and
  // freed at the end, once its thread is gone.
  htmlui::ResourceModules().common.Load(u"CommonRes.dll");
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::StartTextTable texts;
  {
    // Locals go in reverse order, so the guard declared last sets the stop event first, and the
    // server and then this host are destroyed with the stop already given.
    notify::TrayDesktopHost host(*shell_, stop);
    notify::DesktopPipeServer server(host, texts);
    // The tray's stop, also when an assertion leaves early.
    const std::unique_ptr<void, decltype(&SetEvent)> stopping(stop, &SetEvent);
    ASSERT_TRUE(server.Start(stop));
    notify::PipeMessage open;
    open.code = notify::kPipeOpenDesktop;
    open.eventName = u"snx-ev-78";
    EXPECT_EQ(notify::SendPipeMessage(open), 0U);
    Zm5_Taskbar* taskbar = Zm5_Taskbar::GetInstance();
    const HWND bar = taskbar->BarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(GetWindowThreadProcessId(bar, nullptr), GetCurrentThreadId());
    EXPECT_NE(taskbar->Background(), nullptr);

    // A screen of another size while the desktop was left: entering again docks the bar anew.
    win32::SetDisplay(win32::Display{.screenWidth = 1280, .screenHeight = 720, .workArea = RECT{0, 0, 1280, 680}});
    notify::PipeMessage created;
    created.code = notify::kPipeShellHook;
    created.shellCode = 1;
    created.window = 0x4321;
    EXPECT_EQ(notify::SendPipeMessage(created), 0U);
    notify::PipeMessage shown;
    shown.code = notify::kPipeSwitchToDesktop;
    shown.switchValue = 5;
    EXPECT_EQ(notify::SendPipeMessage(shown), 0U);
    // The events are only posted to the taskbar's thread, so a finished send does not mean that
    // the bar has moved yet.
    taskbar->WaitForDesktopEvents(2);
    RECT place{};
    GetWindowRect(bar, &place);
    EXPECT_EQ(place.left, 0);
    // The bar is 60 high and now spans 660 to 720 at the full new width of 1280, although the
    // fixture's virtual screen is 2000 by 1000.
    EXPECT_EQ(place.top, 720 - 60);
    EXPECT_EQ(place.right, 1280);
    EXPECT_EQ(place.bottom, 720);
    EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  }
  EXPECT_EQ(Zm5_Taskbar::GetInstance()->BarWindow(), nullptr) << "destroyed by its thread as it ended";
  // The single instance outlives its window and its thread, so it is deleted by hand to keep it
  // out of later tests.
  Zm5_Taskbar::DeleteInstance();
  CloseHandle(stop);
  htmlui::ResourceModules().common.Free();
  htmlui::ResourceModules().language.Free();
}

}  // namespace
