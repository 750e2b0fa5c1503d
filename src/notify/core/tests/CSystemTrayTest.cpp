/*
 * Sends a tray window the messages it would get from the shell, the engine, hot keys, sessions and
 * timers, and checks what follows in three places: the calls its sink recorded, the icon in the
 * simulated notification area and the simulated engine's journal. Sent messages have run when
 * SendMessageW returns, while posted ones wait for the queue to be dispatched. Tests about time
 * install a manual clock before the tray window is made, so its timers run on that clock, and they
 * pick up due timer messages by hand. The fixtures put back the process-wide shell and shutdown
 * flags, so the tests do not depend on their order.
 */
#include "notify/core/CSystemTray.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTraySink.h"
#include "crt/Clock.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/SystemModules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "shell/NotificationArea.h"
#include "suite/common/SharedObjects.h"
#include "suite/settings/Settings.h"
#include "win32/Event.h"
#include "win32/HotKeys.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/MessageSender.h"
#include "win32/Messages.h"
#include "win32/Sessions.h"
#include "win32/VirtualKeys.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using notifytest::RecordingTraySink;

// The one sink is passed for both of the tray's interfaces. It is declared before the tray, so it
// is still there while the tray is destroyed.
class CSystemTrayTest : public ::testing::Test {
 protected:
  CSystemTrayTest() { notify::SetShuttingDown(false); }
  ~CSystemTrayTest() override {
    // Restored here and not in the tests, because a failed ASSERT leaves a test early and would
    // hand a shell that is not ready to the next one.
    shell::SetShellReady(true);
    notify::SetShuttingDown(false);
    win32::testing::DiscardPending();
  }

  // The plainest tray: no owner, icon, tip or balloon. Its result tells whether the icon was
  // added; the window can exist even when this is false.
  bool Create() { return tray_.Create(nullptr, nullptr, u"", u"", u"", false) != FALSE; }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects machine_;
  RecordingTraySink sink_;
  CSystemTray tray_{sink_, sink_};
};

TEST_F(CSystemTrayTest, TheWindowIsFoundByItsClassAndTitle) {
  ASSERT_TRUE(Create());
  // Each lookup uses one criterion only, so the class and the title must each suffice to find the
  // window. The window stays invisible although its icon is shown.
  EXPECT_EQ(FindWindowW(kTrayWindowClass, nullptr), tray_.GetSafeHwnd());
  EXPECT_EQ(FindWindowW(nullptr, kTrayWindowTitle), tray_.GetSafeHwnd());
  EXPECT_FALSE(IsWindowVisible(tray_.GetSafeHwnd()));
  EXPECT_FALSE(tray_.IsIconHidden());
  tray_.HideIcon();
  EXPECT_TRUE(tray_.IsIconHidden());
}

TEST_F(CSystemTrayTest, QueuedCommandsRunInOrderWhenTheirMessagesArrive) {
  ASSERT_TRUE(Create());
  EXPECT_TRUE(tray_.PostCommand(u"first", 1));
  EXPECT_TRUE(tray_.PostCommand(u"second", 2));
  // Posting only queues: nothing may run inside PostCommand itself.
  EXPECT_TRUE(sink_.calls.empty());
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"command first 1", u"command second 2"}));
}

TEST_F(CSystemTrayTest, TheRequestsOfASecondStart) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  // The tag alone carries the request, with no data behind it. An unknown tag is answered with
  // FALSE and runs nothing.
  COPYDATASTRUCT vpn{kStartTunnelixCopyDataTag, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&vpn)), TRUE);
  COPYDATASTRUCT other{0x10203040, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), FALSE);
  // Without an address, a last parameter of 1 asks for the desktop; the next test passes 0 and
  // gets the list.
  SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, 0, 1);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"command start_tunnelix 0", u"sandmoor [] desktop"}));
}

TEST_F(CSystemTrayTest, UnpairingTheDeviceRunsTheAccountDisconnection) {
  ASSERT_TRUE(Create());
  SendMessageW(tray_.GetSafeHwnd(), WM_ZM_UNPAIR_DEVICE, 0, 0);
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"command app:account_disconnect 0"});
}

TEST_F(CSystemTrayTest, AnAddressIsReadOnlyFromASenderOfThisProcess) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  const char16_t address[] = u"https://example.test/";
  // Sent from the window's own thread, so it is handled at once and the address is still valid.
  SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, reinterpret_cast<WPARAM>(address), 0);
  // A thread relaying for another process sends a pointer into that process, which means nothing here: it is
  // never read.
  std::thread other([window] {
    // Makes messages sent by this thread look as if they came from process 4711, for as long as
    // the object lives.
    win32::ScopedMessageSenderProcess otherProcess(4711);
    SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, 0xDEAD0000, 0);
  });
  // A message sent from another thread blocks that thread until this one dispatches it. The test
  // must pump first and join afterwards; joining first would leave both waiting for each other.
  while (sink_.calls.size() < 2) {
    win32::testing::DispatchPending();
  }
  other.join();
  const char16_t workerAddress[] = u"https://worker.test/";
  // Another thread of the same process may pass an address: the sender's process decides, not its
  // thread.
  std::thread worker([window, &workerAddress] {
    SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, reinterpret_cast<WPARAM>(workerAddress), 0);
  });
  while (sink_.calls.size() < 3) {
    win32::testing::DispatchPending();
  }
  worker.join();
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"sandmoor [https://example.test/] list", u"sandmoor [] list",
                                                      u"sandmoor [https://worker.test/] list"}));
}

TEST_F(CSystemTrayTest, TheExitCommandShutsDownBeforeQuitting) {
  ASSERT_TRUE(Create());
  // Neither closing request may destroy the window; only the exit command ends the program.
  SendMessageW(tray_.GetSafeHwnd(), WM_CLOSE, 0, 0);
  // Windows uses the low four bits of a system command itself, so SC_CLOSE has to be recognised
  // with other bits set there.
  SendMessageW(tray_.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE | 0x3, 0);
  EXPECT_TRUE(IsWindow(tray_.GetSafeHwnd()));
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, ID_TRAY_EXIT, 0);
  EXPECT_TRUE(notify::IsShuttingDown());
  MSG message{};
  // Taking WM_QUIT out of the queue also keeps it from ending the message loop of a later test.
  EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(CSystemTrayTest, EachSignalOfTheSingleInstanceEventOpensTheMainWindow) {
  // The test plays the first instance: the event must exist before the tray is created, since the
  // tray makes none itself.
  HANDLE held = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(Create());
  HANDLE second = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 1);
  ASSERT_NE(second, nullptr);
  SetEvent(second);
  // The signal is noticed on the tray's own thread and reaches this one as a message, so
  // GetMessageW sleeps until it arrives.
  while (sink_.calls.empty()) {
    MSG message{};
    GetMessageW(&message, nullptr, 0, 0);
    DispatchMessageW(&message);
  }
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"open"});
  CloseHandle(second);
  CloseHandle(held);
}

// The event is the first instance's: a tray started without it makes none a second start could find.
TEST_F(CSystemTrayTest, WithoutTheFirstInstancesEventTheTrayMakesNoneAndListensToNothing) {
  ASSERT_TRUE(Create());
  // Opening fails because nobody holds such an event, which shows that Create did not make one.
  EXPECT_EQ(secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstanceEventId), nullptr);
}

TEST_F(CSystemTrayTest, TheListenerAnswersEverySignalUntilTheTraysThreadsStop) {
  HANDLE held = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(Create());
  HANDLE second = secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstanceEventId);
  ASSERT_NE(second, nullptr);
  // Waits for each answer before signalling again, because setting an event that is still set has
  // no further effect and two signals would count as one.
  for (size_t signals = 1; signals <= 2; ++signals) {
    SetEvent(second);
    while (sink_.calls.size() < signals) {
      MSG message{};
      GetMessageW(&message, nullptr, 0, 0);
      DispatchMessageW(&message);
    }
  }
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"open", u"open"}));
  // With the listener stopped, the next signal stays in the event, and the wait of 0 ms below
  // finds it there.
  tray_.StopThreads();
  SetEvent(second);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "nobody took the signal";
  CloseHandle(second);
  CloseHandle(held);
}

}  // namespace

namespace {

using notifytest::IconOf;
using notifytest::ProgramFolder;

TEST_F(CSystemTrayTest, TheIconGoesToTheTrayWindowWithTheBalloonOnlyWhenAskedFor) {
  struct Case {
    const char* name;
    bool showBalloon;
    const char16_t* text;
    const char16_t* shownText;
  };
  // Three ways to come without or with a balloon: asked for with text, text but not asked for, and
  // asked for without text. Only the first shows one; the other two must leave title, text and
  // time-out empty.
  for (const Case& c : {Case{"asked", true, u"Protected", u"Protected"}, Case{"not asked", false, u"Protected", u""},
                        Case{"no text", true, u"", u""}}) {
    // A tray of its own for each case, so that no balloon is left from the case before and each
    // removal is tested as well.
    RecordingTraySink sink;
    CSystemTray tray(sink, sink);
    ASSERT_TRUE(tray.Create(nullptr, IconOf(145), u"tip", u"Welcome", c.text, c.showBalloon)) << c.name;
    const std::optional<shell::TrayIcon> icon = shell::FindTrayIcon(tray.GetSafeHwnd(), kTrayIconId);
    ASSERT_TRUE(icon) << c.name;
    EXPECT_EQ(icon->callbackMessage, WM_ZM_TRAY_ICON_CALLBACK);
    EXPECT_EQ(icon->icon, IconOf(145));
    EXPECT_EQ(icon->tip, u"tip");
    // In the shell's structure the time-out and the version share one field, so a balloon's 15000
    // must not end up as the icon's version.
    EXPECT_EQ(icon->version, NOTIFYICON_VERSION_4) << c.name << ": the balloon's time-out is not the version";
    EXPECT_FALSE(icon->hidden);
    EXPECT_EQ(icon->balloonText, c.shownText) << c.name;
    EXPECT_EQ(icon->balloonTitle, *c.shownText != u'\0' ? u"Welcome" : u"") << c.name;
    EXPECT_EQ(icon->balloonTimeout, *c.shownText != u'\0' ? 15000u : 0u) << c.name;
    EXPECT_FALSE(tray.IsIconHidden());
  }
  EXPECT_TRUE(shell::TrayIcons().empty()) << "each tray removes its icon when it goes";
}

TEST_F(CSystemTrayTest, HidingThenRemovingTheIcon) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  EXPECT_TRUE(tray_.HideIcon());
  EXPECT_TRUE(tray_.IsIconHidden());
  // A hidden icon is still known to the shell, while a removed one cannot be found any more.
  EXPECT_TRUE(shell::FindTrayIcon(window, kTrayIconId)->hidden);
  EXPECT_TRUE(tray_.HideIcon()) << "already hidden";
  EXPECT_TRUE(tray_.RemoveIcon());
  EXPECT_TRUE(tray_.IsIconRemoved());
  EXPECT_FALSE(shell::FindTrayIcon(window, kTrayIconId));
  // Asking again for what is already so counts as success, and so does hiding an icon that is
  // gone.
  EXPECT_TRUE(tray_.RemoveIcon()) << "already removed";
  EXPECT_TRUE(tray_.HideIcon()) << "nothing to hide";
}

TEST_F(CSystemTrayTest, AnIconTheShellRefusedIsAddedAgainEveryHalfSecond) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  // Set before the tray is created, so the very first attempt to add the icon is refused. Create
  // then returns false, yet the window stays and runs the retries.
  shell::SetShellReady(false);
  EXPECT_FALSE(Create());
  const HWND window = tray_.GetSafeHwnd();
  EXPECT_TRUE(tray_.IsIconRemoved());
  EXPECT_TRUE(tray_.IsIconHidden());
  // The tray's timers are taken before dispatching, also when the main window forwards them.
  const auto preTranslateDueTimer = [&] {
    MSG message{};
    return PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE) && message.wParam == kTrayRetryTimer &&
           tray_.PreTranslateMessage(&message);
  };
  // The two steps enclose the limit: nothing is due at 499 ms, and the timer is due at 500 ms.
  clock.Advance(499);
  EXPECT_FALSE(preTranslateDueTimer());
  clock.Advance(1);
  EXPECT_TRUE(preTranslateDueTimer());
  // A failed retry must leave the timer running, or the icon would never come once the shell is
  // ready.
  EXPECT_FALSE(shell::FindTrayIcon(window, kTrayIconId)) << "the shell is still starting";
  shell::SetShellReady(true);
  clock.Advance(500);
  EXPECT_TRUE(preTranslateDueTimer());
  EXPECT_TRUE(shell::FindTrayIcon(window, kTrayIconId));
  EXPECT_FALSE(tray_.IsIconRemoved());
  EXPECT_FALSE(tray_.IsIconHidden());
  clock.Advance(500);
  EXPECT_FALSE(preTranslateDueTimer()) << "the retries end once the icon is there";
  // A timer message made by hand with the right window and id, after the retries have ended. The
  // tray must leave it to others because it no longer runs that timer.
  MSG other{};
  other.hwnd = window;
  other.message = WM_TIMER;
  other.wParam = kTrayRetryTimer;
  EXPECT_FALSE(tray_.PreTranslateMessage(&other)) << "a timer the tray does not run is not its";
}

TEST_F(CSystemTrayTest, TheBrowserStartsAndTheThemeReloadsOnTheirMessages) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  // Posted, so that starting the browser waits until the message loop runs.
  PostMessageW(window, WM_ZM_START_BROWSER, 0, 0);
  EXPECT_TRUE(sink_.calls.empty()) << "the browser waits for the message loop";
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"browser"});
  EXPECT_EQ(SendMessageW(window, WM_ZM_RELOAD_THEME, 0, 0), 0);
  // The answer turns a reload that worked into 0 and one that failed into 1; the sink is called in
  // both cases.
  sink_.themeReloads = false;
  EXPECT_EQ(SendMessageW(window, WM_ZM_RELOAD_THEME, 0, 0), 1);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"browser", u"theme", u"theme"}));
}

TEST_F(CSystemTrayTest, BothSandmoorHotKeysAndNoOtherSwitchToTheSafeDesktop) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  struct Registration {
    int id;
    UINT key;
  };
  // The key 7 in the digit row and on the keypad, and a third hot key that is not the tray's.
  const Registration registrations[] = {{kSandmoorHotKeyId, '7'}, {kSandmoorKeypadHotKeyId, VK_NUMPAD0 + 7}, {42, 'B'}};
  for (const Registration& registration : registrations) {
    ASSERT_TRUE(RegisterHotKey(window, registration.id, MOD_CONTROL, registration.key));
  }
  for (const Registration& registration : registrations) {
    EXPECT_TRUE(win32::PressHotKey(MOD_CONTROL, registration.key));
    win32::testing::DispatchPending();
    // Given back after use, so that the registration does not outlive its turn.
    UnregisterHotKey(window, registration.id);
  }
  // Three keys were pressed but only two calls are expected: the hot key 42 must do nothing.
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"sandmoor [] list", u"sandmoor [] list"}));
  EXPECT_EQ(SendMessageW(window, WM_HOTKEY, kSandmoorHotKeyId, 0), 1);
}

// The tray with the simulated engine behind it.
class CSystemTrayEngineTest : public CSystemTrayTest {
 protected:
  // The simulated engine is a member of this class, so it exists by the time this body runs.
  CSystemTrayEngineTest() { sink_.core = &engine_.Core(); }

  // The simulated engine reads its state from these settings, so writing one changes what the tray
  // is told next.
  void SetEngineState(const char16_t* name, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + name).c_str(), value), 0u);
  }
  // Sends the engine's status event and returns the tray's answer: 0 when the icon was refreshed,
  // 2 when the state was shown already and 1 without an engine.
  LRESULT ProtectionStateMayHaveChanged() {
    return SendMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kStatusChanged), 0);
  }

  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
};

TEST_F(CSystemTrayEngineTest, TheIconShowsTheEnginesProtectionState) {
  // Starts with an icon that no state uses, so each icon seen below was set by the refresh.
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(1), u"", u"", u"", false));
  struct Case {
    int32_t overall;
    int32_t known;
    UINT icon;
    const char16_t* tip;
  };
  // A state that is not known looks like state 2 whatever the overall value says: 1 with known 0
  // gives icon 186 and text 356, not 187. State 3 shares icon 145 with state 0 and differs only in
  // its tip.
  for (const Case& c : {Case{0, 1, 145, u"text 354"}, Case{1, 1, 187, u"text 355"}, Case{2, 1, 186, u"text 356"},
                        Case{3, 1, 145, u"text 4085"}, Case{1, 0, 186, u"text 356"}}) {
    SetEngineState(u"OverallState", c.overall);
    SetEngineState(u"StateKnown", c.known);
    EXPECT_EQ(ProtectionStateMayHaveChanged(), 0) << c.overall << " " << c.known;
    const std::optional<shell::TrayIcon> icon = shell::FindTrayIcon(tray_.GetSafeHwnd(), kTrayIconId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->icon, IconOf(c.icon)) << c.overall << " " << c.known;
    EXPECT_EQ(icon->tip, c.tip) << c.overall << " " << c.known;
  }
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 2) << "the state shown already";
  // 7 differs from what was shown last, so the answer is 0 again, but no look belongs to it and it
  // takes icon 186.
  SetEngineState(u"OverallState", 7);
  SetEngineState(u"StateKnown", 1);
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 0);
  EXPECT_EQ(shell::FindTrayIcon(tray_.GetSafeHwnd(), kTrayIconId)->icon, IconOf(186)) << "no look of its own";
  EXPECT_EQ(SendMessageW(tray_.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTunnelixStatus), 3), 0);
}

TEST_F(CSystemTrayEngineTest, WhileGreenTheIconRunsOneCycleAfterEachChangeOfTheEngine) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  clock.Advance(1000);
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  SetEngineState(u"OverallState", 0);
  ASSERT_EQ(ProtectionStateMayHaveChanged(), 0);
  const auto shownIcon = [&] { return shell::FindTrayIcon(window, kTrayIconId)->icon; };
  // The animation's 100 ms pass and the tray takes its timer, as when the main window forwards it.
  const auto tick = [&] {
    clock.Advance(100);
    MSG message{};
    return PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE) && tray_.PreTranslateMessage(&message);
  };
  EXPECT_EQ(shownIcon(), IconOf(145));
  std::vector<HICON> cycle;
  std::vector<HICON> frames;
  // The remainder brings the last step back to the start: step 1 shows icon 146, step 15 shows 160
  // and step 16 shows 145 again.
  for (UINT frame = 1; frame <= 16; ++frame) {
    ASSERT_TRUE(tick());
    cycle.push_back(shownIcon());
    frames.push_back(IconOf(145 + frame % 16));
  }
  EXPECT_EQ(cycle, frames) << "the engine's last change is newer than any look before";
  // The timer still fires although the icon rests; each tick only looks whether the engine has
  // changed.
  ASSERT_TRUE(tick());
  EXPECT_EQ(shownIcon(), IconOf(145)) << "no change since the last look: the icon rests";
  // Marks a change at the present moment, newer than the tray's last look, and the next tick
  // starts a new cycle at 146.
  SetEngineState(u"StateChangeTick", static_cast<int32_t>(clock.TickCount()));
  ASSERT_TRUE(tick());
  EXPECT_EQ(shownIcon(), IconOf(146));

  SetEngineState(u"OverallState", 1);
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 0);
  EXPECT_EQ(shownIcon(), IconOf(187));
  EXPECT_FALSE(tick()) << "the animation stopped";
  // Grey shows the same icon 145 as green, so only the missing timer tells the two apart here.
  SetEngineState(u"OverallState", 3);
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 0);
  EXPECT_FALSE(tick()) << "grey shows the frames without animating them";
}

TEST_F(CSystemTrayEngineTest, WithoutTheEngineTheStateIsNotRead) {
  ASSERT_TRUE(Create());
  // The engine goes away after the tray was created. The journal is not cleared, so the checks
  // below also cover the creation: the tray must not have read the state then either.
  sink_.core = nullptr;
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 1);
  SendMessageW(tray_.GetSafeHwnd(), WM_ZM_RELOAD_ENGINE_LANGUAGE, 0, 0);
  EXPECT_EQ(engine_.Journal().find("GetStatus"), std::string::npos);
  EXPECT_EQ(engine_.Journal().find("ReloadLanguage"), std::string::npos);
}

TEST_F(CSystemTrayEngineTest, TheEngineIsAskedToReloadItsLanguage) {
  ASSERT_TRUE(Create());
  // Leaves out what the creation of the tray wrote, since the whole journal is compared below.
  engine_.ClearJournal();
  PostMessageW(tray_.GetSafeHwnd(), WM_ZM_RELOAD_ENGINE_LANGUAGE, 0, 0);
  win32::testing::DispatchPending();
  // The order counts as well: the language is reloaded first, and then the two icon settings are
  // read.
  EXPECT_EQ(engine_.Journal(),
            "ReloadLanguage() -> 0\n"
            "GetPropertyInt(zemrocfg://zemro5/ZMVX/ShowTaskbarIcon) -> 2\n"
            "GetPropertyInt(zemrocfg://zemro5/UserInterface/AnimateIcon) -> 2\n")
      << "the icon settings are applied again";
}

}  // namespace

namespace {

using notifytest::IconOf;

TEST_F(CSystemTrayTest, AShellRestartAddsTheIconAgainWithItsFlagsAndRetriesWhileTheShellStarts) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(145), u"tip", u"", u"", false));
  const HWND window = tray_.GetSafeHwnd();
  // The restarted shell has lost the icon, and its notice waits in the queue. Making the shell not
  // ready before dispatching lets the first attempt fail, so the retry timer has to bring the icon
  // back.
  shell::RestartShell();
  shell::SetShellReady(false);
  win32::testing::DispatchPending();
  EXPECT_FALSE(shell::FindTrayIcon(window, kTrayIconId)) << "the shell is not ready yet";
  shell::SetShellReady(true);
  clock.Advance(500);
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(tray_.PreTranslateMessage(&message));
  const std::optional<shell::TrayIcon> icon = shell::FindTrayIcon(window, kTrayIconId);
  ASSERT_TRUE(icon);
  // A new shell knows nothing of the old icon, so the callback, image, tip and version must all be
  // given again.
  EXPECT_EQ(icon->callbackMessage, WM_ZM_TRAY_ICON_CALLBACK);
  EXPECT_EQ(icon->icon, IconOf(145));
  EXPECT_EQ(icon->tip, u"tip");
  EXPECT_EQ(icon->version, NOTIFYICON_VERSION_4);
  // This time the restart notice is not dispatched; the setting change alone must bring the icon
  // back.
  shell::RestartShell();
  SendMessageW(window, WM_SETTINGCHANGE, 47, 0);
  EXPECT_TRUE(shell::FindTrayIcon(window, kTrayIconId)) << "a changed work area adds the icon again";
}

TEST_F(CSystemTrayTest, AnIconAddedWhileTheShellStartsIsRetriedAndTheStateIsReadLater) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  shell::SetShellReady(false);
  // The icon was there already; adding it again to a shell that refuses it makes the tray count it
  // as removed and start the retries.
  EXPECT_FALSE(tray_.AddIcon());
  EXPECT_TRUE(tray_.IsIconRemoved());
  std::vector<WPARAM> due;
  // Collects the ids without handling them. The clock stands still meanwhile, so each timer comes
  // up once and the loop ends.
  const auto collectDue = [&] {
    due.clear();
    MSG message{};
    while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      due.push_back(message.wParam);
    }
  };
  clock.Advance(500);
  collectDue();
  EXPECT_EQ(due, std::vector<WPARAM>{kTrayRetryTimer});
  // Brings the total to 300000 ms, five minutes after the icon was refused. Retry messages are due
  // as well, so the test only looks for the state timer among them.
  clock.Advance(300000 - 500);
  collectDue();
  EXPECT_NE(std::find(due.begin(), due.end(), kTrayStateTimer), due.end()) << "the state timer runs anyway";
  shell::SetShellReady(true);
  EXPECT_TRUE(tray_.AddIcon());
  EXPECT_FALSE(tray_.IsIconRemoved());
}

TEST_F(CSystemTrayTest, TheTrayWindowRunsTheNextStepOfACommandSequence) {
  ASSERT_TRUE(Create());
  // The window handle travels in the first parameter and the step in the second; both come back in
  // the recorded call.
  EXPECT_EQ(SendMessageW(tray_.GetSafeHwnd(), WM_ZM_SEQUENCE_STEP, reinterpret_cast<WPARAM>(tray_.GetSafeHwnd()), 5),
            1);
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"step 5 window"});
}

TEST_F(CSystemTrayTest, TheRemoteAssistanceHotKeyEndsTheSession) {
  ASSERT_TRUE(Create());
  // The answer 1 tells the sender that the hot key was handled.
  EXPECT_EQ(SendMessageW(tray_.GetSafeHwnd(), WM_HOTKEY, kRemoteAssistanceHotKeyId, 0), 1);
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"command behavior:ZmBehav_RemoteAssistance:close 0"});
}

TEST_F(CSystemTrayTest, TheIconsTooltipEventsOpenAndCloseTheTooltip) {
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, NIN_POPUPOPEN, POINT{1000, 1050}));
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, NIN_POPUPCLOSE, POINT{1000, 1050}));
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"tooltip 1000,1050", u"close tooltip"}));
  // The low word of the last parameter is the event and the high word the icon's id, as icons of
  // version 4 report them. An event for id 377 is not the tray's.
  EXPECT_EQ(SendMessageW(window, WM_ZM_TRAY_ICON_CALLBACK, 0, MAKELPARAM(NIN_POPUPOPEN, 377)), 0) << "another icon";
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONDBLCLK));
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls.back(), u"activate");
}

// The remote-control server's export as the suite's library gives it, answering from a script.
struct ServerCalls {
  // Static because a plain exported function cannot carry an object. The lock is needed because
  // the tray calls the server from a thread of its own.
  static inline std::mutex lock;
  static inline std::vector<std::string> calls;
  // What the server returns: 0 ends the notice, and with 1 the tray waits to try again.
  static inline DWORD answer = 0;
  static DWORD Started(DWORD session, DWORD reserved, int32_t value) {
    std::lock_guard guard(lock);
    calls.push_back(std::to_string(session) + "," + std::to_string(reserved) + "," + std::to_string(value));
    return answer;
  }
};

TEST_F(CSystemTrayTest, ASessionThatConnectsElsewhereIsToldToTheRemoteControlServer) {
  modules::ScopedSystemModule server(u"Zmvx4h.dll",
                                     {{"ZmvxZRCVncServerStarted", reinterpret_cast<FARPROC>(&ServerCalls::Started)}});
  // Four sessions, of which 1 is the program's own. Only session 2 is both active and another one.
  win32::ScopedSessions sessions({{0, u"Services", WTSDisconnected},
                                  {1, u"Console", WTSActive},
                                  {2, u"RDP-Tcp#1", WTSActive},
                                  {3, u"RDP-Tcp#2", WTSDisconnected}},
                                 1);
  // Static data outlives a test, so the calls and the answer are set anew in each one that uses
  // them.
  ServerCalls::calls.clear();
  ServerCalls::answer = 0;
  {
    RecordingTraySink sink;
    CSystemTray tray(sink, sink);
    ASSERT_TRUE(tray.Create(nullptr, nullptr, u"", u"", u"", false));
    const HWND window = tray.GetSafeHwnd();
    // Session 2 is told to the server; 1 is the program's own and 3 is disconnected, so neither of
    // those leads to a call. The block ends before the check, so the tray and its threads are gone
    // when the calls are read.
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 2);
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 1);
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 3);
  }
  EXPECT_EQ(ServerCalls::calls, std::vector<std::string>{"2,0,77"}) << "only another session that is active";
}

TEST_F(CSystemTrayTest, TheTrayStopsANoticeWaitingForTheServerWhenItGoes) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  modules::ScopedSystemModule server(u"Zmvx4h.dll",
                                     {{"ZmvxZRCVncServerStarted", reinterpret_cast<FARPROC>(&ServerCalls::Started)}});
  win32::ScopedSessions sessions({{1, u"Console", WTSActive}, {2, u"RDP-Tcp#1", WTSActive}}, 1);
  ServerCalls::calls.clear();
  // The server keeps refusing, so the notice has to wait five seconds on a clock that nobody
  // moves. Only the tray's end can finish that wait.
  ServerCalls::answer = 1;
  {
    RecordingTraySink sink;
    CSystemTray tray(sink, sink);
    ASSERT_TRUE(tray.Create(nullptr, nullptr, u"", u"", u"", false));
    SendMessageW(tray.GetSafeHwnd(), WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 2);
    // Waits until the first call was made, otherwise the tray could go before the notice had
    // begun. The lock is released on each round, which lets the server's function record its call.
    while (true) {
      std::lock_guard guard(ServerCalls::lock);
      if (!ServerCalls::calls.empty()) {
        break;
      }
    }
  }
  EXPECT_EQ(ServerCalls::calls.size(), 1u) << "the five seconds never passed: the stop event ended the wait";
}

}  // namespace

namespace {

using notifytest::IconOf;

TEST_F(CSystemTrayEngineTest, TheIconSettingsShowOrHideTheIconAndAnimateTheGreenState) {
  struct Case {
    int32_t show;
    int32_t animate;
    bool hidden;
    int32_t animateAfter;
    bool animating;
  };
  // Hiding the icon also switches the animation setting off: with show 0 and animate 1 the setting
  // reads 0 afterwards. Animation needs both values to be 1.
  for (const Case& c : {Case{1, 1, false, 1, true}, Case{1, 0, false, 0, false}, Case{0, 1, true, 0, false},
                        Case{0, 0, true, 0, false}}) {
    crt::ManualClock clock;
    crt::ScopedClock scopedClock(clock);
    RecordingTraySink sink;
    sink.core = &engine_.Core();
    CSystemTray tray(sink, sink);
    ASSERT_TRUE(tray.Create(nullptr, IconOf(1), u"", u"", u"", false));
    // State 0 is set first because only the green state animates; in another state the last column
    // could never be true.
    SetEngineState(u"OverallState", 0);
    ASSERT_EQ(SendMessageW(tray.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kStatusChanged), 0), 0);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/ZMVX/ShowTaskbarIcon", c.show), 0u);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/UserInterface/AnimateIcon", c.animate), 0u);
    EXPECT_EQ(SendMessageW(tray.GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTasksChanged), 0), 0)
        << "the settings changed";
    const std::string context = std::to_string(c.show) + " " + std::to_string(c.animate);
    EXPECT_EQ(tray.IsIconHidden(), c.hidden) << context;
    EXPECT_EQ(shell::FindTrayIcon(tray.GetSafeHwnd(), kTrayIconId)->hidden, c.hidden) << context;
    // Starts with a value that no setting here has, so a read that stores nothing is noticed.
    int32_t animateAfter = -1;
    ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/UserInterface/AnimateIcon", &animateAfter), 0u);
    EXPECT_EQ(animateAfter, c.animateAfter) << context;
    clock.Advance(100);
    MSG message{};
    bool animationDue = false;
    // Empties the queue and does not stop at the first message, as other timers of the tray may be
    // due too.
    while (PeekMessageW(&message, tray.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
      animationDue = animationDue || message.wParam == kTrayAnimationTimer;
    }
    EXPECT_EQ(animationDue, c.animating) << context;
  }
}

TEST_F(CSystemTrayEngineTest, AForcedRefreshShowsTheSameStateAnew) {
  ASSERT_TRUE(tray_.Create(nullptr, IconOf(1), u"", u"", u"", false));
  const HWND window = tray_.GetSafeHwnd();
  SetEngineState(u"OverallState", 2);
  ASSERT_EQ(ProtectionStateMayHaveChanged(), 0);
  // Serves as a mark: the tip is replaced only when the tray really refreshes its icon.
  tray_.SetTooltipText(u"changed meanwhile");
  EXPECT_EQ(ProtectionStateMayHaveChanged(), 2);
  EXPECT_EQ(shell::FindTrayIcon(window, kTrayIconId)->tip, u"changed meanwhile") << "event 2 leaves the icon alone";
  // A changed language forces the refresh although the state is the same, because the tip's text
  // may read differently now.
  EXPECT_EQ(SendMessageW(window, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kLanguageChanged), 0), 0);
  EXPECT_EQ(shell::FindTrayIcon(window, kTrayIconId)->tip, u"text 356");
  EXPECT_EQ(shell::FindTrayIcon(window, kTrayIconId)->icon, IconOf(186));
  // Three events were sent, and each reads the logo setting, also the one answered with 2.
  EXPECT_EQ(std::count(sink_.calls.begin(), sink_.calls.end(), u"logo"), 3) << "each refresh reads the logo setting";
}

TEST_F(CSystemTrayEngineTest, TheShownIconReadsTheStateEveryFiveMinutesAndReportsTheUsersInputEveryHalfMinute) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  clock.Advance(5000);
  ASSERT_TRUE(Create());
  const HWND window = tray_.GetSafeHwnd();
  // Applying the settings with the icon shown starts the two timers this test is about.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/ZMVX/ShowTaskbarIcon", 1), 0u);
  tray_.ApplyIconSettings();
  // Hands every due timer to the tray and expects each to be its own.
  const auto runDueTimers = [&] {
    MSG message{};
    while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      EXPECT_TRUE(tray_.PreTranslateMessage(&message)) << message.wParam;
    }
  };
  engine_.ClearJournal();
  // The full-screen state goes to the engine with the report, as its last argument 1.
  sink_.fullscreen = true;
  clock.Advance(30000);
  runDueTimers();
  EXPECT_NE(engine_.Journal().find("ReportUserInput("), std::string::npos) << engine_.Journal();
  EXPECT_NE(engine_.Journal().find(", 1) -> 0"), std::string::npos) << "a full-screen program runs";
  SetEngineState(u"OverallState", 1);
  // 270000 ms more make five minutes in all. The state was changed without an event, so only the
  // timer can have brought icon 187.
  clock.Advance(300000 - 30000);
  runDueTimers();
  EXPECT_EQ(shell::FindTrayIcon(window, kTrayIconId)->icon, IconOf(187));
  EXPECT_TRUE(tray_.RemoveIcon());
  engine_.ClearJournal();
  // A whole period of the longer timer passes, so either timer would have left a line in the
  // journal if it still ran.
  clock.Advance(300000);
  runDueTimers();
  EXPECT_EQ(engine_.Journal(), "") << "a removed icon stops both timers";
}

}  // namespace
