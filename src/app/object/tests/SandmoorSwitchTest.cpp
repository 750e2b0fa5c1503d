// The switch into the safe-browsing desktop on the running application, its tray's pipe server and the
// simulated engine.

#include "app/object/SandmoorSwitch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/resources/UiResourceModules.h"
#include "sandbox/SecureDesktopShell.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/UserDesktops.h"

namespace {

class SandmoorSwitchTest : public apptest::Zm5_AppTest {
 protected:
  SandmoorSwitchTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 1), 0u);
    shell().ClearRecordedSteps();
  }
  ~SandmoorSwitchTest() override {
    kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 0);
    shell().ReleaseDesktop();
    shell().ClearRecordedSteps();
    win32::ResetInputDesktop();
  }
  static sandbox::SecureDesktopShell& shell() { return sandbox::SecureDesktopShell::Instance(); }
  void CreateTray() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  }
  void SetState(const char16_t* key, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), value), 0u);
  }
};

// The desktop is made through the tray's pipe, entered, and the safe browser started with the start text, whose
// presence clears the desktop-page flag.
TEST_F(SandmoorSwitchTest, TheDesktopIsMadeEnteredAndTheBrowserStarted) {
  struct Case {
    int32_t desktopOption;
    const char16_t* startText;
    const char* started;
  };
  const Case cases[] = {
      {0, u"", "StartSandmoorBrowser(0, 1033, )"},
      {1, u"", "StartSandmoorBrowser(1, 1033, )"},
      {1, u"https://safe.test/", "StartSandmoorBrowser(0, 1033, https://safe.test/)"},
  };
  CreateTray();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started);
    SetState(u"SandmoorDesktopOption", c.desktopOption);
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, c.startText);
    EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
    const std::string journal = Journal();
    EXPECT_TRUE(Contains(journal, "AddToCounter(Sandmoor, 1)")) << journal;
    EXPECT_TRUE(Contains(journal, "EnterSandmoorDesktop(0) -> 0")) << journal;
    EXPECT_TRUE(Contains(journal, "ReportFeatureUsage(6")) << journal;
    const std::vector<std::string> steps = shell().RecordedSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), c.started);
    shell().ReleaseDesktop();
    win32::ResetInputDesktop();
    shell().ClearRecordedSteps();
  }
}

TEST_F(SandmoorSwitchTest, AnExistingDesktopIsShownAgain) {
  CreateTray();
  ASSERT_TRUE(shell().CreateDesktop());
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_EQ(win32::InputDesktopName(), sandbox::kSecureDesktopName);
  const std::vector<std::string> steps = shell().RecordedSteps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], "TaskbarEvent(23, 0)");
  EXPECT_TRUE(Contains(Journal(), "EnterSandmoorDesktop(0) -> 0"));
}

TEST_F(SandmoorSwitchTest, WithoutAServerTheSwitchStopsBeforeEnteringTheDesktop) {
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  EXPECT_TRUE(shell().RecordedSteps().empty());
}

TEST_F(SandmoorSwitchTest, AFailingRebootQuestionToTheEngineStopsTheSwitch) {
  CreateTray();
  InjectFailure("IsSandboxRebootNeeded", 5);
  app::SwitchToSandmoor(*app_, nullptr, u"");
  EXPECT_FALSE(Contains(Journal(), "EnterSandmoorDesktop"));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
}

}  // namespace

namespace {

TEST_F(SandmoorSwitchTest, WhenSandmoorIsOffTheUserIsToldAndTheDesktopIsLeftAlone) {
  CreateTray();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 0), 0u);
  win32::ClearRecorders();
  app::SwitchToSandmoor(*app_, nullptr, u"");
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, htmlui::LanguageString(733));
  EXPECT_EQ(boxes[0].type, 0x30u);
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
    suite::util::ResetUtil();
    win32::ClearRecorders();
    win32::SetMessageBoxAnswer(answer);
    ClearJournal();
    app::SwitchToSandmoor(*app_, nullptr, u"");
    const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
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
