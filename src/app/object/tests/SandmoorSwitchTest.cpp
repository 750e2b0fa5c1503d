// The switch into the safe-browsing desktop on the running application, its tray's pipe server and the
// simulated engine.

#include "app/object/SandmoorSwitch.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "fs/ScriptedDevice.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/BrowserCommandLine.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "sandbox/securedesktop/tray/KeyboardBridge.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Event.h"
#include "win32/Input.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"
#include "win32/UserDesktops.h"

namespace {

// Each test calls SwitchToSandmoor and judges it from three sides: the name of the desktop that
// has the input, the engine calls in the journal, and the steps the desktop shell recorded. The
// constructor connects the engine and turns the feature on, so a test that wants another starting
// point changes it afterwards.
class SandmoorSwitchTest : public apptest::Zm5_AppTest {
 protected:
  SandmoorSwitchTest() {
    // The desktop's switches without the fade, which would take its time on the real clock.
    driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, {0, 0, 0, 0});
    // EXPECT is used because a constructor cannot hold the fatal ASSERT macros, which return from
    // the function.
    EXPECT_TRUE(app_->ConnectEngine());
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 1), 0u);
    shell().ClearRecordedSteps();
  }
  // The setting and the input desktop are reached through free functions and are not owned by the
  // fixture, so they are put back by hand; otherwise the next test could start on the secure
  // desktop.
  ~SandmoorSwitchTest() override {
    kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 0);
    shell().ReleaseDesktop();
    shell().ClearRecordedSteps();
    win32::ResetInputDesktop();
  }
  sandbox::SecureDesktopShell& shell() { return app_->SecureDesktop(); }
  // Not part of the constructor, because some tests need the pipe to have no server and one brings
  // its own.
  void CreateTray() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  }
  void SetState(const char16_t* key, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), value), 0u);
  }

  // As a member it exists before the constructor body runs, which is what lets that body script
  // its answers.
  fs::ScriptedDevice driver_{sandbox::kSandboxDriverPath};
};

// The desktop is made through the tray's pipe and entered, with or without a start text (the browser's start is the
// shell's, tested there and in the program's runs).
TEST_F(SandmoorSwitchTest, TheDesktopIsMadeAndEntered) {
  struct Case {
    int32_t desktopOption;
    const char16_t* startText;
  };
  const Case cases[] = {{0, u""}, {1, u""}, {1, u"https://safe.test/"}};
  CreateTray();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktopOption);
    SetState(u"SandmoorDesktopOption", c.desktopOption);
    // Emptied in each round so that the calls checked below cannot come from the case before.
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, c.startText);
    EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
    const std::string journal = Journal();
    EXPECT_TRUE(Contains(journal, "AddToCounter(Sandmoor, 1)")) << journal;
    EXPECT_TRUE(Contains(journal, "EnterSandmoorDesktop(0) -> 0")) << journal;
    // The text is left open after the 6, so the remaining arguments of the call are not checked.
    EXPECT_TRUE(Contains(journal, "ReportFeatureUsage(6")) << journal;
    EXPECT_TRUE(shell().RecordedSteps().empty()) << "no taskbar event";
    // Without the release the next round would find the desktop present and take the path for an
    // existing one, which posts a taskbar event.
    shell().ReleaseDesktop();
    win32::ResetInputDesktop();
    shell().ClearRecordedSteps();
  }
}

TEST_F(SandmoorSwitchTest, AnExistingDesktopIsShownAgain) {
  CreateTray();
  // Made directly on the shell, so the switch meets a desktop that is already there.
  ASSERT_TRUE(shell().CreateDesktop());
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  // Comparing the whole list proves that this event is the only recorded step; a newly made
  // desktop records none.
  EXPECT_EQ(shell().RecordedSteps(), std::vector<std::string>{"TaskbarEvent(23, 0)"});
  EXPECT_TRUE(Contains(Journal(), "EnterSandmoorDesktop(0) -> 0"));
}

// CreateTray is left out on purpose: with no pipe server there is nobody to make the desktop.
TEST_F(SandmoorSwitchTest, WithoutAServerTheSwitchStopsBeforeEnteringTheDesktop) {
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  EXPECT_TRUE(shell().RecordedSteps().empty());
}

TEST_F(SandmoorSwitchTest, AFailingRebootQuestionToTheEngineStopsTheSwitch) {
  CreateTray();
  // The failure is in the question itself, not in its answer. Not knowing whether a reboot is
  // needed stops the switch just as needing one does.
  InjectFailure("IsSandboxRebootNeeded", 5);
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
}

}  // namespace

namespace {

TEST_F(SandmoorSwitchTest, WhenSandmoorIsOffTheUserIsToldAndTheDesktopIsLeftAlone) {
  CreateTray();
  // Undoes what the fixture's constructor switched on.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 0), 0u);
  win32::ClearRecorders();
  app::SwitchToSandmoor(*app_, nullptr, u"");
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, htmlui::LanguageString(733));
  // 0x30 is MB_ICONWARNING with the plain OK button, so the user is informed and not asked.
  EXPECT_EQ(boxes[0].type, 0x30u);
  // A switch refused by the setting does not raise the usage counter either.
  EXPECT_FALSE(Contains(Journal(), "AddToCounter(Sandmoor"));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  EXPECT_TRUE(shell().RecordedSteps().empty());
  win32::ClearRecorders();
}

// The user is asked; a yes restarts the computer; either way the desktop is not entered.
TEST_F(SandmoorSwitchTest, ANeededRebootIsAskedForAndStopsTheSwitch) {
  CreateTray();
  SetState(u"SandboxRebootNeeded", 1);
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    // Without this reset the round answered with no would still see the restart recorded in the
    // round answered with yes.
    suite::util::ResetUtil();
    win32::ClearRecorders();
    // Has to be set before the switch, because the message box is answered while the switch is
    // running.
    win32::SetMessageBoxAnswer(answer);
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, u"");
    const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
    EXPECT_EQ(boxes[0].type, 36u);
    EXPECT_EQ(boxes[0].text, htmlui::LanguageString(7000) + u"\n" + htmlui::LanguageString(275));
    EXPECT_EQ(suite::util::RecordedUtilCalls(),
              answer == IDYES ? std::vector<std::string>{"RebootSystem(2) -> 0"} : std::vector<std::string>{});
    EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  }
  win32::ClearRecorders();
  suite::util::ResetUtil();
}

}  // namespace

namespace {

constexpr const char16_t* kSecureDnsState = u"zemrocfg://zemro5/Common/SecureDNSstate";
constexpr const char16_t* kFirewallRuleAdded = u"zemrocfg://zemro5/Common/SandmoorFwRule";

int32_t Setting(const char16_t* url) {
  // Starts at -1, which no expectation here uses, so a read that writes nothing cannot pass
  // unnoticed.
  int32_t value = -1;
  kdw::settings::GetProperty(url, &value);
  return value;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The installation's components, as the suite's setup file lists them.
class SandmoorSwitchInstallationTest : public SandmoorSwitchTest {
 protected:
  // Records the installation's folders in the registry and leaves a setup file that lists no
  // component, so each test starts from a bare installation and adds what it needs.
  SandmoorSwitchInstallationTest() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The installation's folders, as the installer records them.
    const std::u16string program(apptest::kProgramFolder);
    const std::pair<const char16_t*, std::u16string> values[] = {
        {u"ProgramFolder", program},
        {u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro"},
        {u"SetupFolder", program + u"\\setup"}};
    for (const auto& [name, folder] : values) {
      // The length is given in bytes and includes the terminating zero, as REG_SZ requires: a
      // folder of 10 characters is stored as 22 bytes.
      EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                               static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
    // The folder must exist before Install runs, since opening an output stream does not create
    // directories.
    std::filesystem::create_directories(HostProgramFolder() / "setup");
    Install({});
  }
  // Rewrites the file from scratch, so the list given replaces the earlier one, and an empty list
  // removes every component.
  void Install(std::initializer_list<const char*> components) const {
    std::ofstream ini(HostProgramFolder() / "setup" / "setup.ini", std::ios::trunc);
    ini << "[product.groups]\r\n";
    for (const char* component : components) {
      ini << component << "=1\r\n";
    }
  }
  // Independent of Install, so a test can have the browser file without its components and the
  // other way round.
  void PutBrowser() const {
    std::filesystem::create_directories(HostProgramFolder() / "sdmoor");
    std::ofstream(HostProgramFolder() / "sdmoor" / "SandmoorBrowser.exe") << "MZ";
  }
  // The journal is emptied before the switch and left alone after it, so the caller can read what
  // this one switch did. The desktop is cleared away so that the next switch has to make it again.
  // CreateTray must have been called first for the switch to get that far.
  void SwitchOnce() {
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, u"");
    shell().ReleaseDesktop();
    win32::ResetInputDesktop();
    shell().ClearRecordedSteps();
  }
};

// Secured DNS is asked for only when the safe desktop's configuration wants it and the component is there; its
// state is kept, and it is switched on when it was off.
TEST_F(SandmoorSwitchInstallationTest, SecuredDnsIsSwitchedOnWhenTheDesktopWantsItAndItIsOff) {
  struct Case {
    int32_t securedDns;
    bool installed;
    int32_t enabled;
    bool asked;
    bool enables;
  };
  // The columns are: wanted by the configuration, component installed, state found, then whether
  // the state is asked for and whether it is switched on. The first two rows each lack one
  // condition, so the engine is not even asked.
  const Case cases[] = {
      {0, true, 0, false, false},
      {1, false, 0, false, false},
      {1, true, 1, true, false},
      {1, true, 0, true, true},
  };
  CreateTray();
  SetState(u"SandboxLoaded", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.securedDns << c.installed << c.enabled);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/SandboxConfig/SandmoorSecuredDns", c.securedDns), 0u);
    c.installed ? Install({"zis_cmp_secdns"}) : Install({});
    SetState(u"SecureDnsEnabled", c.enabled);
    // 7 is a marker that differs from both states, so an untouched setting can be told from one
    // that was written.
    ASSERT_EQ(kdw::settings::SetProperty(kSecureDnsState, 7), 0u);
    SwitchOnce();
    const std::string journal = Journal();
    EXPECT_EQ(Contains(journal, "IsSecureDnsEnabled"), c.asked) << journal;
    EXPECT_EQ(Contains(journal, "EnableSecureDns"), c.enables) << journal;
    // What is kept is the state found before switching on: the last row ends with 0 although
    // EnableSecureDns was called.
    EXPECT_EQ(Setting(kSecureDnsState), c.asked ? c.enabled : 7);
    EXPECT_TRUE(Contains(journal, "EnterSandmoorDesktop(0)")) << "the switch goes on either way";
  }
}

// The safe browser resolves names itself unless the sandbox driver asks for secured DNS and the component that
// gives it is missing.
TEST_F(SandmoorSwitchInstallationTest, TheBrowsersOwnNameResolutionFollowsTheDriverAndTheComponent) {
  struct Case {
    std::optional<DWORD> securedDns;
    bool installed;
    bool winsock;
  };
  // An empty first value makes the driver request fail, which counts the same as a driver that
  // does not ask for secured DNS. Only the row with 1 and no component turns the browser's own
  // resolution off.
  const Case cases[] = {
      {std::nullopt, false, true},
      {1, true, true},
      {1, false, false},
      {0, false, true},
  };
  for (const Case& c : cases) {
    // The 99 merely labels the failing driver in the trace and is never sent.
    SCOPED_TRACE(::testing::Message() << c.securedDns.value_or(99) << c.installed);
    if (c.securedDns) {
      // The driver answers with four bytes, the value in the lowest one.
      driver_.AnswerAlways(sandbox::kSnxGetSecuredDns, {static_cast<BYTE>(*c.securedDns), 0, 0, 0});
    } else {
      driver_.FailAlways(sandbox::kSnxGetSecuredDns, ERROR_NOT_READY);
    }
    c.installed ? Install({"zis_cmp_secdns"}) : Install({});
    EXPECT_EQ(sandbox::BrowserUsesWinsockDns(nullptr), c.winsock);
  }
}

// The safe browser's firewall rule is added once for the installation, only with the firewall and the browser.
TEST_F(SandmoorSwitchInstallationTest, TheBrowsersFirewallRuleIsAddedOnce) {
  struct Case {
    int32_t addedBefore;
    bool firewall;
    bool browser;
    size_t rules;
  };
  // The columns are: flag already set, firewall installed, browser present, rules expected. Each
  // of the last three rows takes one condition away from the first, so each condition is shown to
  // be needed.
  const Case cases[] = {
      {0, true, true, 1},
      {1, true, true, 0},
      {0, false, true, 0},
      {0, true, false, 0},
  };
  CreateTray();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.addedBefore << c.firewall << c.browser);
    // Written in every round, because the round before leaves the flag at 1.
    ASSERT_EQ(kdw::settings::SetProperty(kFirewallRuleAdded, c.addedBefore), 0u);
    c.firewall ? Install({"zis_cmp_fw"}) : Install({});
    // The browser file would otherwise survive from the previous round and spoil the row that has
    // none.
    std::filesystem::remove_all(HostProgramFolder() / "sdmoor");
    if (c.browser) {
      PutBrowser();
    }
    const std::string rule =
        "AddApplicationRule(Sandmoor Browser, C:\\Program Files\\ZEMRO Software\\Zemro\\sdmoor\\"
        "SandmoorBrowser.exe, ZEMRO Software, 4, 2)";
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, u"");
    const std::string journal = Journal();
    EXPECT_EQ(Occurrences(journal, "AddApplicationRule"), c.rules) << journal;
    if (c.rules != 0) {
      EXPECT_TRUE(Contains(journal, rule)) << journal;
    }
    // The flag ends at 1 in every row, including those where the firewall or the browser was
    // missing and no rule was added. Installing them later therefore does not bring the rule in
    // while the flag stays set.
    EXPECT_EQ(Setting(kFirewallRuleAdded), 1);
    shell().ReleaseDesktop();
    win32::ResetInputDesktop();
    SwitchOnce();
    EXPECT_EQ(Occurrences(Journal(), "AddApplicationRule"), 0u) << "never again";
    shell().ClearRecordedSteps();
  }
}

// Answers the open request but never makes the desktop nor wakes the requester.
class SilentDesktopHost final : public notify::SecureDesktopHost {
 public:
  bool DesktopPresent() override { return false; }
  bool CreateDesktop() override { return false; }
  void SwitchToDesktop() override {}
  void SwitchToDefault() override {}
  void StartDesktopThreads() override {}
  void SetRequesterEvent(const std::u16string&) override { ++openRequests; }
  void PostTaskbarEvent(WPARAM, LPARAM) override {}
  void StartBrowser(uint32_t, uint16_t, const std::optional<std::u16string>&) override {}

  // Atomic because the server may count on a thread of its own while the test reads the value.
  std::atomic<int> openRequests = 0;
};

// The switch waits five seconds of the clock for the desktop it asked for, then stops before entering it.
TEST_F(SandmoorSwitchTest, ADesktopThatDoesNotComeWithinFiveSecondsStopsTheSwitch) {
  // This server stands in for the tray's, so CreateTray is not called. The host and the texts are
  // declared before the server that refers to them and therefore outlive it.
  SilentDesktopHost host;
  notify::StartTextTable texts;
  // A manual-reset event that stays signalled once set, so it can stop everything that waits on
  // it.
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::DesktopPipeServer server(host, texts);
  ASSERT_TRUE(server.Start(stop));
  // The server waits on the clock too while it reads a request, so the switcher's wait is told by its deadline.
  const uint64_t givenUpAt = clock_.TickCount() + app::kSecureDesktopWait;
  std::atomic<bool> done = false;
  std::thread switcher([&] {
    app::SwitchToSandmoor(*app_, nullptr, u"");
    done = true;
  });
  // The clock may move only once the switcher is waiting; moved earlier, it would give the
  // switcher a later deadline and the checks below would miss it.
  clock_.WaitForWaiterUntil(givenUpAt);
  clock_.Advance(app::kSecureDesktopWait - 1);
  // One tick short of the limit, the waiter with the same deadline must still be there; the next
  // advance of 1 is what lets it go.
  clock_.WaitForWaiterUntil(givenUpAt);
  EXPECT_FALSE(done);
  clock_.Advance(1);
  switcher.join();
  // Shows that the request did reach the host, so the switch stopped for want of a desktop and not
  // for want of a server.
  EXPECT_EQ(host.openRequests, 1);
  EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  EXPECT_FALSE(Contains(Journal(), "ReportFeatureUsage(6"));
  // The order matters: the event lets the server finish, Join waits until it has, and only then
  // may the handle it was started with be closed.
  SetEvent(stop);
  server.Join();
  CloseHandle(stop);
}

// What the keyboard filter hands over while the user types on the safe desktop is typed there by scan code.
TEST_F(SandmoorSwitchTest, KeysFromTheKeyboardFilterAreTypedOnTheNewDesktop) {
  // In place before the switch, so that the keyboard bridge finds the device when the desktop is
  // set up.
  fs::ScriptedDevice keyboard(notify::kKeyboardDevice, notify::kReadKeysRequest);
  CreateTray();
  win32::ClearSentInputs();
  app::SwitchToSandmoor(*app_, nullptr, u"");
  ASSERT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  // An answer can be handed over only once the bridge's workers have their reads pending.
  keyboard.WaitForWaitingRequests(notify::KeyboardBridge::kWorkers);
  // The area is zeroed and only four bytes are set. The same code 0x1E stands in it twice, with a
  // 1 ahead of the second, and the expected outcome is one press followed by one release.
  std::vector<BYTE> keys(notify::kKeyOutputAreaSize, 0);
  keys[0] = 2;
  keys[6] = 0x1E;
  keys[8] = 1;
  keys[10] = 0x1E;
  keyboard.Answer(keys);
  // All the workers waiting again means that the one which got the answer has come back for more,
  // so the typed keys can be read without a race.
  keyboard.WaitForWaitingRequests(notify::KeyboardBridge::kWorkers);
  const std::vector<INPUT> typed = win32::SentInputs();
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].ki.wScan, 0x1E);
  // KEYEVENTF_SCANCODE makes the input go by wScan instead of a virtual key; without
  // KEYEVENTF_KEYUP it is a press.
  EXPECT_EQ(typed[0].ki.dwFlags, KEYEVENTF_SCANCODE);
  EXPECT_EQ(typed[1].ki.dwFlags, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP);
  win32::ClearSentInputs();
}

}  // namespace
