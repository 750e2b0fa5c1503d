/*
 * Checks the sandbox alerts: the question as a dialog or a toaster, the blocked-malware toaster,
 * the scan toaster with its progress, and the information toaster. Handlers are called directly
 * with a recording tray, and the tests read the requests it kept. Scan progress takes another
 * path: the handler only posts a task to the host, and a test runs that task itself. Strings a
 * test does not set read as "S" and their number, such as S4062.
 */
#include "notify/alerts/SandboxAlertHandlers.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingSandboxAlertHost.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/ZmToasterManager.h"
#include "sandbox/ToasterSnxScan.h"
#include "win32/Display.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingSandboxAlertHost;

// The scan-started handler reads this setting; the tests write 0 or 1 to it through the same
// engine core that the tray holds.
constexpr char16_t kShowProgressUrl[] = u"zemrocfg://zemro5/Common/AutoSandboxShowProgress";

class SandboxAlertHandlersTest : public ::testing::Test {
 protected:
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  std::u16string Text(size_t index) const { return std::u16string(tray_.toasters.at(index)->text.Str()); }

  // The engine needs the prefix's folder and the tray needs the engine's core, so this order must
  // stay.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingSandboxAlertHost host_;
  win32::ScopedDisplay display_{win32::Display{}};
};

TEST_F(SandboxAlertHandlersTest, AQuestionWithoutItsTextsOrWithoutTheTrayShowsNothing) {
  int32_t answer = 0;
  // The last argument chooses the form, TRUE for the toaster and FALSE for the dialog. Both forms
  // refuse a missing text with 160, and a tray that is not ready gives 21.
  EXPECT_EQ(OnAutoSandboxQuestion(tray_, u"a", nullptr, u"c", 1, &answer, TRUE), 160);
  EXPECT_EQ(OnAutoSandboxQuestion(tray_, nullptr, u"b", u"c", 1, &answer, FALSE), 160);
  tray_.trayReady = false;
  EXPECT_EQ(OnAutoSandboxQuestion(tray_, u"a", u"b", u"c", 1, &answer, TRUE), 21);
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(tray_.dialogs.empty());
}

TEST_F(SandboxAlertHandlersTest, TheQuestionDialogGetsTheCallersAnswerAndTheStrippedTexts) {
  int32_t answer = 0;
  // The texts are not stripped alike: the path "<p>" and the action "<a>" lose both brackets,
  // while the detail "<d>" loses only the first and arrives as "d>". The caller's own answer
  // address is handed on, not a copy.
  ASSERT_EQ(OnAutoSandboxQuestion(tray_, u"<p>", u"<d>", u"<a>", 9, &answer, FALSE), 0);
  ASSERT_EQ(tray_.dialogs.size(), 1u);
  EXPECT_EQ(tray_.dialogs[0].page, u"IDR_HTM_DIALOG_ALERT_SNX");
  EXPECT_EQ(tray_.dialogs[0].alertKind, 6);
  EXPECT_EQ(tray_.dialogs[0].answer, &answer);
  EXPECT_EQ(tray_.dialogs[0].texts.path, u"p");
  EXPECT_EQ(tray_.dialogs[0].texts.detail, u"d>");
  EXPECT_EQ(tray_.dialogs[0].texts.actionText, u"a");
  EXPECT_EQ(tray_.dialogs[0].texts.firstValue, 9);
}

TEST_F(SandboxAlertHandlersTest, TheQuestionToasterEscapesItsTextsAndIsTracked) {
  tray_.pool[u"popup_auto_snx"] = u"%s-%s";
  // The toaster form accepts a null answer. Its body is filled from the first two texts, with "&"
  // escaped to "&amp;".
  ASSERT_EQ(OnAutoSandboxQuestion(tray_, u"a&b", u"c", u"d", 0, nullptr, TRUE), 0);
  EXPECT_EQ(Text(0), u"a&amp;b-c");
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"S4062");
  EXPECT_EQ(tray_.trackingLabels, (std::vector<std::u16string>{u"autosnx_question"}));
}

// One scan result and what the toaster must make of it.
struct MalwareCase {
  int32_t result;
  const char16_t* resultText;
  int32_t flags;
  const char16_t* initParam;
};

class MalwareBlockedTest : public SandboxAlertHandlersTest, public ::testing::WithParamInterface<MalwareCase> {};

TEST_P(MalwareBlockedTest, TheResultChoosesTheTextAndTheSubmitButton) {
  tray_.pool[u"popup_autosnx_malware_blocked"] = u"%s|%s|%s|%s|%s";
  tray_.strings[4053] = u"By %s.";
  ASSERT_EQ(ShowAutoSandboxMalwareBlocked(tray_, host_, u"C:\\<m>.exe", GetParam().result), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  // The five places are, in order, the shield's phrase, a fixed string, the path without its angle
  // brackets, the text for the result and a last fixed string.
  EXPECT_EQ(Text(0), u"By Shield(AutoSandbox).|S6169|C:\\m.exe|" + std::u16string(GetParam().resultText) + u"|S323");
  EXPECT_EQ(tray_.toasters[0]->flags, GetParam().flags);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->initParam.Str()), GetParam().initParam);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->templateId.Str()), u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND");
  EXPECT_TRUE(tray_.trackingLabels.empty());
}

// Zero gives S340 and no flag. The negative and the positive result give S419 and S339, and both
// set flag 2. The initial parameter is the result in decimal.
INSTANTIATE_TEST_SUITE_P(Results, MalwareBlockedTest,
                         ::testing::Values(MalwareCase{-1, u"S419", 2, u"-1"}, MalwareCase{0, u"S340", 0, u"0"},
                                           MalwareCase{17, u"S339", 2, u"17"}));

TEST_F(SandboxAlertHandlersTest, WithProgressOffNoScanToasterIsMade) {
  ASSERT_EQ(engine_.Core().SetPropertyInt(kShowProgressUrl, 0), 0u);
  // The handler still answers 0: progress turned off is not an error.
  ASSERT_EQ(OnAutoSandboxScanStarted(tray_, 1, 2, 3, 4, 77, 6, 7, u"C:\\s.exe", 9), 0);
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(tray_.trackingLabels.empty());
}

TEST_F(SandboxAlertHandlersTest, AScanToasterCarriesTheScanRecordAndTheOwnerId) {
  ASSERT_EQ(engine_.Core().SetPropertyInt(kShowProgressUrl, 1), 0u);
  // The first four numbers form the identification, 77 is the owner's id, 6 and 7 are the answer
  // ids and 9 is the extra value. The distinct numbers show up any swapped argument.
  ASSERT_EQ(OnAutoSandboxScanStarted(tray_, 1, 2, 3, 4, 77, 6, 7, u"C:\\s.exe", 9), 0);

  ASSERT_EQ(tray_.toasters.size(), 1u);
  const ZmPopupMessageParams& request = *tray_.toasters[0];
  EXPECT_EQ(std::u16string(request.templateId.Str()), u"IDR_HTM_TASKBAR_POPUP_SNX_SCAN");
  EXPECT_EQ(request.ownerId, 77);
  EXPECT_EQ(request.lifeTimeSeconds, 0);
  EXPECT_EQ(request.messageType, -1);
  EXPECT_EQ(tray_.trackingLabels, (std::vector<std::u16string>{u"autosnx_scan"}));
  ASSERT_NE(request.factory, nullptr);
  // Each toaster the manager asks for is a new one with the scan's record.
  for (int made = 0; made < 2; ++made) {
    std::unique_ptr<ZmToaster> toaster = request.factory->Create();
    const auto* scan = dynamic_cast<const ToasterSnxScan*>(toaster.get());
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->Record().identification, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(scan->Record().ownerId, 77);
    EXPECT_EQ(scan->Record().reserved, 0u);
    EXPECT_EQ(scan->Record().firstAnswerId, 6u);
    EXPECT_EQ(scan->Record().secondAnswerId, 7u);
    EXPECT_EQ(scan->Record().extraValue, 9u);
    EXPECT_EQ(scan->Record().fileName, u"C:\\s.exe");
    EXPECT_EQ(scan->Record().progressState, 0);
  }
}

TEST_F(SandboxAlertHandlersTest, ProgressIsHandedToTheInterfaceThreadAndNeverWalksTheToastersHere) {
  ZmToasterManager toasters;
  // Without a toaster manager the handler answers 0 and posts no task.
  EXPECT_EQ(OnAutoSandboxScanProgress(host_, 77, 1, 2), 0);
  EXPECT_TRUE(host_.guiTasks.empty());

  host_.toasterManager = &toasters;
  EXPECT_EQ(OnAutoSandboxScanProgress(host_, 77, 1, 2), 0);
  ASSERT_EQ(host_.guiTasks.size(), 1u);
  host_.guiTasks[0]();  // no open scan toaster of that owner: nothing happens
}

TEST(ToasterSnxScan, KeepsTheLaterProgressValues) {
  // This test does not use the fixture, so it sets up its own display before it makes a toaster.
  win32::ScopedDisplay display{win32::Display{}};
  ToasterSnxScan scan(AutoSandboxScanRecord{});
  scan.SetProgress(10, 20);
  // The second call replaces both values; nothing is added up, so 30 and 40 remain.
  scan.SetProgress(30, 40);
  EXPECT_EQ(scan.Record().progressState, 30);
  EXPECT_EQ(scan.Record().resultValue, 40);
}

TEST_F(SandboxAlertHandlersTest, SandboxInformationNeedsACountAndTheTray) {
  tray_.pool[u"popup_snx_infopopup"] = u"%d programs";
  // A count of 0 is refused with 160 even though the tray is ready.
  EXPECT_EQ(OnSandboxInfo(tray_, 0), 160);
  tray_.trayReady = false;
  EXPECT_EQ(OnSandboxInfo(tray_, 3), 21);
  tray_.trayReady = true;
  ASSERT_EQ(OnSandboxInfo(tray_, 3), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(Text(0), u"3 programs");
  EXPECT_EQ(tray_.toasters[0]->messageType, 6);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"S490");
}

TEST_F(SandboxAlertHandlersTest, TheSandboxToasterTitlesTakeTheLanguagesCapitals) {
  // Cyrillic and accented letters show that the capitals are not limited to ASCII: "étape" must
  // become "ÉTAPE".
  tray_.strings[490] = u"песочница";
  tray_.strings[4062] = u"étape";
  ASSERT_EQ(OnSandboxInfo(tray_, 3), 0);
  ASSERT_EQ(OnAutoSandboxQuestion(tray_, u"a", u"b", u"c", 0, nullptr, TRUE), 0);
  ASSERT_EQ(tray_.toasters.size(), 2u);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"ПЕСОЧНИЦА");
  EXPECT_EQ(std::u16string(tray_.toasters[1]->secondText.Str()), u"ÉTAPE");
}

}  // namespace
