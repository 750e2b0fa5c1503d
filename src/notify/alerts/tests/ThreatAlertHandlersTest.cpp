/*
 * Checks the threat alerts: the blocked-threat toaster and dialog, the rootkit and suspicious-item
 * dialogs, the file-reputation and behavior-shield questions, the system toast and the
 * hardened-mode question. A handler is given a detection or plain texts, and the tests read what
 * the recording tray, the host and the simulated engine's journal kept. The hardened-mode handler
 * blocks its caller, so most of its tests run it on a second thread, press or close the toaster
 * from the test's thread, and move time with a manual clock.
 */
#include "notify/alerts/ThreatAlertHandlers.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingThreatAlertHost.h"
#include "app/base/runtime/UiStats.h"
#include "crt/Clock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/alerts/ZmBlockingToasterPopup.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "suite/settings/Settings.h"
#include "suite/toast/Toast.h"
#include "suite/util/UtilControl.h"
#include "win32/Display.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingThreatAlertHost;

// Set through the NetworkShield provider; it decides only whether network attacks show a toaster.
constexpr char16_t kNetworkShieldPopupUrl[] = u"zemrocfg://NetworkShield/NetworkShield/ShowPopup";

class ThreatAlertHandlersTest : public ::testing::Test {
 protected:
  // Sets up one complete detection that each test changes as it needs. The event holds pointers to
  // item_, so changes to the item made later in a test still reach the handler. The template has
  // seven places, one for each part of a threat toaster's body.
  ThreatAlertHandlersTest() {
    tray_.pool[u"popup_virus_blocked"] = u"%s|%s|%s|%s|%s|%s|%s";
    tray_.strings[152] = u"Threat: %s";
    tray_.strings[4053] = u"Blocked by %s.";
    item_.typeWord = 0x02000000;
    std::strcpy(item_.detectionName, "Win32:Evil");
    item_.object = u"C:\\a&b<x>.exe";
    item_.actionValue1 = 11;
    item_.actionValue2 = 12;
    event_.item = &item_;
    event_.path = u"C:\\app.exe";
    event_.shield = u"FileSystemShield";
    event_.action = 1;
    // The guest and admin answers are not fixture members and would last beyond a test, so they
    // are reset both here and in the destructor.
    suite::util::ResetUtil();
  }
  ~ThreatAlertHandlersTest() override { suite::util::ResetUtil(); }

  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  // Writes the simulated engine's state through the settings. A failed ASSERT_EQ leaves only this
  // helper; the calling test goes on, already marked as failed.
  static void SetEngineState(const char16_t* name, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + name).c_str(), value), 0u);
  }

  // The engine is built from the prefix and the tray from the engine, so the order of these
  // members must stay.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingThreatAlertHost host_;
  ZmFoundItem item_;
  ZmDetectionEvent event_;
};

TEST_F(ThreatAlertHandlersTest, AThreatToasterHasItsBodyInOrderWithOutsideTextsStrippedAndEscaped) {
  ASSERT_EQ(OnVirusBlocked(tray_, host_, &event_, TRUE, u"caller"), 0);

  ASSERT_EQ(tray_.toasters.size(), 1u);
  const ZmPopupMessageParams& toaster = *tray_.toasters[0];
  // The object "C:\a&b<x>.exe" first loses its angle brackets and then has "&" escaped, giving
  // "a&amp;bx". The initial parameter checked below is stripped but not escaped, as it is not part
  // of the body.
  EXPECT_EQ(std::u16string(toaster.text.Str()),
            u"Blocked by Shield(FileSystemShield).|S6169|C:\\a&amp;bx.exe|Win32:Evil|S340|C:\\app.exe|S323");
  // The title is put in capitals, so "Threat: %s" with S337 becomes "THREAT: S337".
  EXPECT_EQ(std::u16string(toaster.secondText.Str()), u"THREAT: S337");
  EXPECT_EQ(toaster.messageType, 3);
  EXPECT_EQ(toaster.lifeTimeSeconds, -1);
  EXPECT_EQ(std::u16string(toaster.templateId.Str()), u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND");
  EXPECT_EQ(std::u16string(toaster.initParam.Str()), u"URL:C:\\a&bx.exe Win32:Evil Props caller");
}

TEST_F(ThreatAlertHandlersTest, TheItemActionsAreRecordedWithTheEngineInOneBatch) {
  // The journal prints numbers in decimal: 0x20000 appears as 131072 and the type word 0x02000000
  // as 33554432.
  item_.kindFlags = 0x20000;
  ASSERT_EQ(OnVirusBlocked(tray_, host_, &event_, TRUE, u""), 0);

  const std::string journal = engine_.Journal();
  const size_t begin = journal.find("BeginItemActions() -> 0");
  const size_t record = journal.find(
      "RecordItemAction(0, C:\\a&bx.exe, Win32:Evil, 131072, 11, 12, 33554432, 0, FileSystemShield, 1, 1) -> 0");
  const size_t end = journal.find("EndItemActions(1) -> 0");
  // All three must be found before their positions are compared: npos is the largest size_t, so a
  // missing end would pass the last comparison.
  ASSERT_NE(begin, std::string::npos) << journal;
  ASSERT_NE(record, std::string::npos) << journal;
  ASSERT_NE(end, std::string::npos) << journal;
  // The journal is one text in the order of the calls, so a smaller position means an earlier
  // call.
  EXPECT_LT(begin, record);
  EXPECT_LT(record, end);
}

// The fields up to answerFlags are set before the handler runs; those from toaster on are what it
// must produce. A null label means that nothing is tracked.
struct BlockedCase {
  // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char16_t* shield;
  uint32_t typeWord;
  uint32_t kindFlags;
  bool guest;
  bool admin;
  int32_t networkPopups;
  int32_t answerFlags;
  bool toaster;
  int32_t flags;
  const char16_t* initParam;
  const char16_t* label;
};

class ThreatBlockedTableTest : public ThreatAlertHandlersTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(ThreatBlockedTableTest, ChoosesTheButtonsTheInitialParameterAndTheTrackingLabel) {
  const BlockedCase& c = GetParam();
  event_.shield = c.shield;
  item_.typeWord = c.typeWord;
  item_.kindFlags = c.kindFlags;
  // Set for every case, yet only FileInChest, with type word 0x06000000, gets "42" as its initial
  // parameter. The others get the report text.
  item_.chestId = 42;
  suite::util::SetGuest(c.guest);
  suite::util::SetAdmin(c.admin);
  ASSERT_EQ(engine_.Core().SetProviderPropertyInt(u"NetworkShield", kNetworkShieldPopupUrl, c.networkPopups), 0u);
  SetEngineState(u"ItemActionFlags", c.answerFlags);

  ASSERT_EQ(OnVirusBlocked(tray_, host_, &event_, TRUE, u"p"), 0);

  ASSERT_EQ(tray_.toasters.size(), c.toaster ? 1u : 0u);
  if (c.toaster) {
    EXPECT_EQ(tray_.toasters[0]->flags, c.flags);
    EXPECT_EQ(std::u16string(tray_.toasters[0]->initParam.Str()), c.initParam);
  }
  EXPECT_EQ(tray_.trackingLabels,
            c.label != nullptr ? std::vector<std::u16string>{c.label} : std::vector<std::u16string>{});
}

// The report text is built from the stripped object, the detection name, the word Props and the
// caller's own text, here "p".
constexpr char16_t kReport[] = u"URL:C:\\a&bx.exe Win32:Evil Props p";

// The rows are best read in pairs. Kind 0x10000 gives a guest no flag, but a guest who is also
// admin gets 0x4. With network popups off, kind 0x400 shows no toaster, while a network detection
// without that bit still does. The engine's answer changes the script case's 0x10 to 0x18 for 0x1
// and to 0x410 for 0x3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreatBlockedTableTest,
    ::testing::Values(
        BlockedCase{"FileExcludable", u"FileSystemShield", 0x02000000, 0x20000, false, false, 1, 0, true, 0x4, kReport,
                    u"fs_virus"},
        BlockedCase{"FileInChest", u"FileSystemShield", 0x06000000, 0x1, false, false, 1, 0, true, 0x2, u"42",
                    u"fs_virus"},
        BlockedCase{"FilePup", u"FileSystemShield", 0x02000000, 0x800, false, false, 1, 0, true, 0x2, kReport,
                    u"fs_virus"},
        BlockedCase{"FileGuestLimited", u"FileSystemShield", 0x02000000, 0x10000, true, false, 1, 0, true, 0, kReport,
                    u"fs_virus"},
        BlockedCase{"FileGuestAdmin", u"FileSystemShield", 0x02000000, 0x10000, true, true, 1, 0, true, 0x4, kReport,
                    u"fs_virus"},
        BlockedCase{"NetworkAttackPopupsOff", u"NetworkShield", 0x02000000, 0x400, false, false, 0, 0, false, 0,
                    nullptr, nullptr},
        BlockedCase{"NetworkAttack", u"NetworkShield", 0x02000000, 0x400, false, false, 1, 0, true, 0x11, kReport,
                    nullptr},
        BlockedCase{"NetworkOther", u"NetworkShield", 0x02000000, 0, false, false, 0, 0, true, 0x10, kReport, nullptr},
        BlockedCase{"Web", u"WebShield", 0x02000000, 0, false, false, 1, 0, true, 0x10, kReport, u"ws_virus"},
        BlockedCase{"Script", u"ScriptShield", 0x02000000, 0, false, false, 1, 0, true, 0x10, kReport, nullptr},
        BlockedCase{"RescueDisc", u"ScriptShield", 0x02000000, 0, false, false, 1, 0x3, true, 0x410, kReport, nullptr},
        BlockedCase{"BootScan", u"ScriptShield", 0x02000000, 0, false, false, 1, 0x1, true, 0x18, kReport, nullptr}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.name); });

TEST_F(ThreatAlertHandlersTest, AnEventWithoutItemShowsNothing) {
  event_.item = nullptr;
  // A missing item and a missing event are both refused with 160, in the toaster and the dialog
  // form, before any item action reaches the engine.
  EXPECT_EQ(OnVirusBlocked(tray_, host_, &event_, TRUE, u""), 160);
  EXPECT_EQ(OnVirusBlocked(tray_, host_, nullptr, FALSE, u""), 160);
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(tray_.dialogs.empty());
  EXPECT_EQ(engine_.Journal().find("ItemAction"), std::string::npos);
}

TEST_F(ThreatAlertHandlersTest, WithoutTheToasterFlagTheAlertDialogIsAskedForAndTheEventMarked) {
  event_.flags = 0x1;
  ASSERT_EQ(OnVirusBlocked(tray_, host_, &event_, FALSE, u"caller"), 0);

  // The handler adds 0x10 and keeps the caller's bit: 0x1 becomes 0x11.
  EXPECT_EQ(event_.flags, 0x11u);
  ASSERT_EQ(tray_.dialogs.size(), 1u);
  EXPECT_EQ(tray_.dialogs[0].page, u"IDR_HTM_DIALOG_ALERT_VIR_FOUND");
  EXPECT_EQ(tray_.dialogs[0].alertKind, 0);
  // The event itself is handed to the dialog as the place of the answer.
  EXPECT_EQ(tray_.dialogs[0].answer, &event_);
  // The dialog's report text keeps the angle brackets that the toaster's loses.
  EXPECT_EQ(tray_.dialogs[0].texts.reportText, u"URL:C:\\a&b<x>.exe Win32:Evil Props caller");
  EXPECT_TRUE(tray_.toasters.empty());
}

TEST_F(ThreatAlertHandlersTest, YesToTheBootScanQuestionSetsTheRecordsByteAndCountsBoth) {
  ZmFoundItem rootkit;
  // A type word of 0x10 makes the item a rootkit, and so does the 0x70 used in the next test.
  rootkit.typeWord = 0x10;
  ZmFoundItemsRecord record{&rootkit, 1, 0};
  // The counters belong to the process and not to the fixture, so the test compares them with
  // their values before the call.
  const uint32_t offered = PendingUiCount(UiCounter::kBootTimeScanOffered);
  const uint32_t accepted = PendingUiCount(UiCounter::kBootTimeScanAccepted);
  // 6 is IDYES, and the box type 36 checked below is MB_YESNO with MB_ICONQUESTION, 4 + 32.
  tray_.messageBoxAnswer = 6;

  ASSERT_EQ(OnRootkitOrSuspiciousFound(tray_, &record), 0);

  EXPECT_EQ(record.bootScan, 1);
  ASSERT_EQ(tray_.dialogs.size(), 1u);
  EXPECT_EQ(tray_.dialogs[0].page, u"IDR_HTM_DIALOG_ALERT_RK_FOUND");
  EXPECT_EQ(tray_.dialogs[0].alertKind, 1);
  ASSERT_EQ(tray_.messageBoxes.size(), 1u);
  EXPECT_EQ(tray_.messageBoxes[0].text, u"S14431");
  EXPECT_EQ(tray_.messageBoxes[0].type, 36u);
  EXPECT_EQ(tray_.messageBoxes[0].countDownButton, 6u);
  EXPECT_EQ(tray_.messageBoxes[0].countDown, 0);
  EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanOffered), offered + 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanAccepted), accepted + 1);
}

TEST_F(ThreatAlertHandlersTest, NoToTheBootScanQuestionCountsOnlyTheOffer) {
  ZmFoundItem rootkit;
  rootkit.typeWord = 0x70;
  ZmFoundItemsRecord record{&rootkit, 1, 0};
  const uint32_t accepted = PendingUiCount(UiCounter::kBootTimeScanAccepted);
  // 7 is IDNO.
  tray_.messageBoxAnswer = 7;

  ASSERT_EQ(OnRootkitOrSuspiciousFound(tray_, &record), 0);

  EXPECT_EQ(record.bootScan, 0);
  EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanAccepted), accepted);
}

TEST_F(ThreatAlertHandlersTest, SuspiciousItemsGetTheirDialogAndNoQuestion) {
  ZmFoundItem item;
  // An item whose type word was left at its default gets the suspicious dialog, which brings no
  // boot-scan question.
  ZmFoundItemsRecord record{&item, 1, 0};
  ASSERT_EQ(OnRootkitOrSuspiciousFound(tray_, &record), 0);
  ASSERT_EQ(tray_.dialogs.size(), 1u);
  EXPECT_EQ(tray_.dialogs[0].page, u"IDR_HTM_DIALOG_ALERT_SUSP_FOUND");
  EXPECT_EQ(tray_.dialogs[0].alertKind, 2);
  EXPECT_TRUE(tray_.messageBoxes.empty());

  // The count decides and not the pointer: with 0 items the handler answers 0 and opens no second
  // dialog.
  ZmFoundItemsRecord empty{&item, 0, 0};
  ASSERT_EQ(OnRootkitOrSuspiciousFound(tray_, &empty), 0);
  EXPECT_EQ(tray_.dialogs.size(), 1u);
}

TEST_F(ThreatAlertHandlersTest, WithoutTheTrayTheMessageBoxAnswersZeroAndShowsNothing) {
  tray_.trayReady = false;
  tray_.messageBoxAnswer = 6;
  // 0 is not the id of any message-box button, so a caller can tell it from a real answer such as
  // 6.
  EXPECT_EQ(ShowMessageBoxViaTray(tray_, u"q", 36, 6, true), 0);
  EXPECT_TRUE(tray_.messageBoxes.empty());
  tray_.trayReady = true;
  EXPECT_EQ(ShowMessageBoxViaTray(tray_, u"q", 36, 6, true), 6);
  ASSERT_EQ(tray_.messageBoxes.size(), 1u);
  EXPECT_EQ(tray_.messageBoxes[0].countDown, 1);
}

TEST_F(ThreatAlertHandlersTest, TheFileReputationAnswerIsTakenOnlyWhenTheDialogSaysOne) {
  int32_t answer = 5;
  // A dialog result of 1 leaves the caller's 5 in place; the result 2 below makes the handler
  // overwrite it with 0.
  tray_.dialogResult = 1;
  ASSERT_EQ(OnFileReputationOnDownload(tray_, 1, 2, 3, 4, &answer), 0);
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(tray_.dialogs.back().alertKind, 5);
  tray_.dialogResult = 2;
  ASSERT_EQ(OnFileReputationOnDownload(tray_, 1, 2, 3, 4, &answer), 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(ThreatAlertHandlersTest, TheBehaviorShieldQuestionHandsBackTheAnswerCell) {
  int32_t answer = 0;
  // The two numbers change places on the way: 6 arrives as the third value and 7 as the second.
  // The object loses both brackets, the detail only its first.
  ASSERT_EQ(OnBehaviorShieldAlert(tray_, FALSE, u"<obj>", u"path", u"<d>", 6, 7, &answer), 0);
  EXPECT_EQ(answer, 4);
  ASSERT_EQ(tray_.dialogs.size(), 1u);
  EXPECT_EQ(tray_.dialogs[0].page, u"IDR_HTM_DIALOG_ALERT_BEHAVIOR_SH");
  EXPECT_EQ(tray_.dialogs[0].texts.object, u"obj");
  EXPECT_EQ(tray_.dialogs[0].texts.detail, u"d>");
  EXPECT_EQ(tray_.dialogs[0].texts.secondValue, 7);
  EXPECT_EQ(tray_.dialogs[0].texts.thirdValue, 6);
}

TEST_F(ThreatAlertHandlersTest, TheBehaviorShieldToasterNamesTheActionOfTheAnswer) {
  tray_.pool[u"popup_behavior_sh"] = u"%s/%s/%s";
  // For the toaster the cell is an input: its 8 selects the action text S7237. The body's order is
  // path, action, object, which differs from the order of the arguments.
  int32_t answer = 8;
  ASSERT_EQ(OnBehaviorShieldAlert(tray_, TRUE, u"a&b", u"p", nullptr, 0, 0, &answer), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->text.Str()), u"p/S7237/a&amp;b");
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"S4035");
  EXPECT_EQ(tray_.toasters[0]->messageType, 5);
}

TEST_F(ThreatAlertHandlersTest, TheBehaviorShieldToasterKeepsItsTitlesCase) {
  // Unlike the threat toaster's title, this one is not put in capitals.
  tray_.strings[4035] = u"Behavior Shield";
  int32_t answer = 1;
  ASSERT_EQ(OnBehaviorShieldAlert(tray_, TRUE, u"a", u"p", nullptr, 0, 0, &answer), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"Behavior Shield");
}

TEST_F(ThreatAlertHandlersTest, TheSystemToastsTitleTakesTheLanguagesCapitals) {
  // The recorded toasts are shared by the whole process, so they are cleared before the test and
  // again after it.
  suite::toast::ClearRecordedToasts();
  tray_.strings[152] = u"%s: überall";
  tray_.strings[337] = u"őr";
  ASSERT_EQ(OnShowThreatToast(tray_, host_, u"WebShield"), 0);
  const auto toasts = suite::toast::RecordedToasts();
  ASSERT_EQ(toasts.size(), 1u);
  // Both the format's own letters and the inserted string are capitalised, also outside ASCII: "ü"
  // becomes "Ü" and "ő" becomes "Ő".
  EXPECT_EQ(toasts[0].title, u"ŐR: ÜBERALL");
  suite::toast::ClearRecordedToasts();
}

TEST_F(ThreatAlertHandlersTest, TheSystemToastNamesTheShieldInEnglish) {
  suite::toast::ClearRecordedToasts();
  tray_.strings[4053] = u"Blocked by %s now.";
  ASSERT_EQ(OnShowThreatToast(tray_, host_, u"WebShield"), 0);
  // 1031 is German, while the host starts with 1033, US English. For the other language the
  // shield's name is left out together with one of the spaces around it, so "Blocked by %s now."
  // reads "Blocked by now." and not with a double space.
  host_.baseLanguage = 1031;
  ASSERT_EQ(OnShowThreatToast(tray_, host_, u"WebShield"), 0);

  const auto toasts = suite::toast::RecordedToasts();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].applicationId, u"ZemroSoftware.ZemroAntivirus.All.7");
  EXPECT_EQ(toasts[0].title, u"THREAT: S337");
  EXPECT_EQ(toasts[0].text, u"Blocked by Shield(WebShield) now. S6169");
  EXPECT_EQ(toasts[1].text, u"Blocked by now. S6169");
  ASSERT_EQ(suite::toast::RecordedShortcuts().size(), 2u);
  EXPECT_EQ(suite::toast::RecordedShortcuts()[0].name, u"zemro! antivirus");
  suite::toast::ClearRecordedToasts();
}

// The hardened-mode handler blocks its engine thread until the toaster tells how it ended.
class HardenedModeTest : public ThreatAlertHandlersTest {
 protected:
  HardenedModeTest() {
    tray_.pool[u"hardened_mode_alert"] = u"<p>blocked</p>";
    // Runs on the thread that calls the handler, which is the second thread in most tests, so the
    // factory is stored under the mutex.
    tray_.onToaster = [this](const ZmPopupMessageParams& request) {
      const std::lock_guard guard(mutex_);
      factory_ = request.factory;
    };
  }
  // Destroying a std::thread that is still joinable ends the process, so the thread is joined here
  // when a failed assertion left the test before Finish.
  ~HardenedModeTest() override {
    if (handler_.joinable()) {
      handler_.join();
    }
  }

  // Runs the handler on its own thread and returns once it is waiting on the manual clock. By then
  // the toaster has been asked for, so Toaster() can rely on the factory. The file text must
  // outlive the thread; the tests pass literals.
  void Start(LPCWSTR file, int32_t kind) {
    handler_ = std::thread([this, file, kind] {
      result_ = OnHardenedModeAlert(tray_, host_, file, &answer_, u"src", kind);
      finished_ = true;
    });
    clock_.WaitForWaiters(1);
  }
  int32_t Finish() {
    // Joining comes first because answer_ and result_ are plain members written by the handler's
    // thread; they may be read only once it has ended.
    handler_.join();
    return answer_;
  }
  // Plays the toaster manager's part by making the toaster from the stored factory, as the type
  // whose commands and closing the tests drive.
  std::unique_ptr<ZmBlockingToasterPopup> Toaster() {
    const std::lock_guard guard(mutex_);
    auto toaster = factory_->Create();
    return std::unique_ptr<ZmBlockingToasterPopup>(dynamic_cast<ZmBlockingToasterPopup*>(toaster.release()));
  }
  static void Press(ZmBlockingToasterPopup& toaster, const char16_t* command) {
    ZmHtm_Command pressed(command);
    toaster.HandleHtmlCommand(pressed);
  }

  // The scoped clock refers to clock_ and must be declared after it, so that it is gone before the
  // clock is destroyed.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  win32::ScopedDisplay display_{win32::Display{}};
  std::mutex mutex_;
  std::shared_ptr<ZmToasterFactory> factory_;
  std::thread handler_;
  int result_ = -1;
  int32_t answer_ = -1;
  // Atomic because a test reads it while the handler's thread is still running.
  std::atomic<bool> finished_{false};
};

TEST_F(HardenedModeTest, CreateExclusionAnswersOneAfterThePasswordGate) {
  Start(u"C:\\a.exe", 0);
  auto toaster = Toaster();
  Press(*toaster, u"popup:create_exclusion");

  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(result_, 0);
  // The exclusion asks for the password once, for area 405, and the host's default answer 1 lets
  // it through.
  EXPECT_EQ(host_.passwordAreas, (std::vector<UINT>{405}));
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(std::u16string(tray_.toasters[0]->text.Str()), u"<p>blocked</p>");
  // The kind decides under which name the file is shown: "file" for 0, "program" for 1 and
  // "source" for 2, where "program" then holds the source text.
  EXPECT_EQ(tray_.toasters[0]->namedTexts.at(u"file"), u"C:\\a.exe");
  EXPECT_EQ(tray_.toasters[0]->messageType, -1);
  EXPECT_EQ(tray_.toasters[0]->lifeTimeSeconds, -1);
}

TEST_F(HardenedModeTest, APasswordRefusedTurnsTheExclusionIntoZero) {
  // With any accepted password the same press answers 1; the 2 here turns it into 0.
  host_.passwordAnswer = 2;
  Start(u"C:\\a.exe", 0);
  auto toaster = Toaster();
  Press(*toaster, u"popup:create_exclusion");
  EXPECT_EQ(Finish(), 0);
}

TEST_F(HardenedModeTest, ClosingTheToasterAnswersZeroWithoutAskingThePassword) {
  Start(u"C:\\a.exe", 1);
  auto toaster = Toaster();
  toaster->Close();
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(host_.passwordAreas.empty());
  EXPECT_EQ(tray_.toasters[0]->namedTexts.at(u"program"), u"C:\\a.exe");
}

TEST_F(HardenedModeTest, NobodyReactingWithinTheWaitAnswersZeroAndALaterCloseTouchesNothing) {
  Start(u"C:\\a&b.exe", 2);
  auto toaster = Toaster();
  // The wait lasts 60000 milliseconds: at 59999 the handler must still wait, and one more ends it.
  clock_.Advance(59999);
  // The advance may wake the handler, so the test lets it settle into its wait again before
  // checking that it has not finished.
  clock_.WaitForWaiters(1);
  EXPECT_FALSE(finished_);
  clock_.Advance(1);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(tray_.toasters[0]->namedTexts.at(u"program"), u"src");
  EXPECT_EQ(tray_.toasters[0]->namedTexts.at(u"source"), u"C:\\a&amp;b.exe");

  // The toaster can outlive the handler's call. Its late press and close must neither ask for the
  // password nor write an answer.
  Press(*toaster, u"popup:create_exclusion");
  toaster->Close();
  EXPECT_TRUE(host_.passwordAreas.empty());
}

TEST_F(HardenedModeTest, ARequestThePopupRulesDropEndsTheWaitAtOnceWithZero) {
  tray_.onToaster = [](const ZmPopupMessageParams& request) {
    ASSERT_NE(request.eventHandler, nullptr);
    // The close comes while the toaster is still being requested, before the handler starts to
    // wait. It must notice this by itself, as no second thread or clock step would wake it.
    request.eventHandler->OnClosed(1);
  };
  int32_t answer = 7;
  EXPECT_EQ(OnHardenedModeAlert(tray_, host_, u"f", &answer, u"s", 0), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(host_.passwordAreas.empty());
}

TEST_F(HardenedModeTest, WithoutTheTrayItAnswers21AndShowsNothing) {
  tray_.trayReady = false;
  // The 7 must survive: with 21 the answer is not written, while the dropped request above
  // overwrote its 7 with 0.
  int32_t answer = 7;
  EXPECT_EQ(OnHardenedModeAlert(tray_, host_, u"f", &answer, u"s", 0), 21);
  EXPECT_EQ(answer, 7);
  EXPECT_TRUE(tray_.toasters.empty());
}

}  // namespace
