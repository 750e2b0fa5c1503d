/*
 * Checks the handlers for update results, authorization, messages, page commands, language, reboot
 * and status queries. They act through two recording doubles: the tray collects toasters, message
 * boxes and sent window messages, while the host collects password prompts, refreshes and
 * broadcasts. Settings and status come from a simulated engine, which the tests steer before the
 * call by setting properties or injecting failures. Some sent messages carry a pointer, so tests
 * that need the data behind it install an onSend callback and read it during the call.
 */
#include "notify/alerts/UpdateNotificationHandlers.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingUpdateAlertHost.h"
#include "crt/Clock.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "settings/ZmConsentRequest.h"
#include "suite/settings/Settings.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingUpdateAlertHost;

// The same folder as ProgramFolder gives, but in Windows form: LoadLibraryW gets this path, while
// the file operations of the tests use the one below the prefix. The two must be changed together.
constexpr char16_t kProgramFolderPath[] = u"C:\\Program Files\\ZEMRO Software\\Zemro";

class UpdateNotificationHandlersTest : public ::testing::Test {
 protected:
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  // A failed ASSERT leaves only this helper and not the calling test, and it needs a function that
  // returns void.
  static void SetEngineState(const char16_t* name, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + name).c_str(), value), 0u);
  }
  void SetSetting(const char16_t* url, int32_t value) { ASSERT_EQ(engine_.Core().SetPropertyInt(url, value), 0u); }
  // Makes the simulated engine fail the named operation with the given code, through an export of
  // the engine's own library. Loading a library that the process already holds gives the same
  // module and raises its count, so FreeLibrary gives back just the reference taken here.
  static void InjectFailure(const char* operation, DWORD code) {
    const HMODULE control =
        LoadLibraryW((std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName).c_str());
    ASSERT_NE(control, nullptr);
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
        operation, code);
    FreeLibrary(control);
  }
  std::u16string Text(size_t index) const { return std::u16string(tray_.toasters.at(index)->text.Str()); }
  std::vector<UINT> SentMessages() const {
    std::vector<UINT> messages;
    for (const alerttest::SentMessage& sent : tray_.sent) {
      messages.push_back(sent.message);
    }
    return messages;
  }
  // Finds the line anywhere in the journal, older entries included. A test that means to prove a
  // new entry must clear the journal first.
  bool JournalHas(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }

  // The engine lives in a folder of prefix_ and the tray points into the engine, so this order of
  // declaration must stay.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingUpdateAlertHost host_;
};

TEST_F(UpdateNotificationHandlersTest, AuthorizationAsksWhatTheKindSelfDefenceAndThePasswordSay) {
  enum class Ask { nothing, password, consent };
  // A single promptAnswer serves whichever prompt the case expects. Only 1 grants the request: the
  // row whose password prompt answers 2 ends with result 0.
  struct Case {
    int32_t kind;
    int32_t selfDefense;
    bool guarded;
    Ask asks;
    int32_t promptAnswer;
    int32_t result;
    bool broadcastsUnchanged;
  };
  // In these rows kind 3 asks for consent even where a password guards the area, while the guarded
  // rows of kinds 1, 2 and 4 ask for the password. Unguarded, kinds 1 and 2 ask for consent only
  // with self-defence on, and kind 4 is granted unasked. A refusal broadcasts 7 for kinds 1 and 3
  // but not for 2 and 4.
  const Case cases[] = {
      {1, 1, false, Ask::consent, 1, 1, false}, {1, 1, false, Ask::consent, 0, 0, true},
      {1, 0, false, Ask::nothing, 0, 1, false}, {2, 0, false, Ask::nothing, 0, 1, false},
      {2, 1, false, Ask::consent, 0, 0, false}, {3, 0, false, Ask::consent, 0, 0, true},
      {3, 1, true, Ask::consent, 1, 1, false},  {4, 1, false, Ask::nothing, 0, 1, false},
      {4, 1, true, Ask::password, 0, 0, false}, {1, 0, true, Ask::password, 1, 1, false},
      {1, 1, true, Ask::password, 2, 0, true},  {2, 1, true, Ask::password, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " self-defence " << c.selfDefense << " guarded "
                                      << c.guarded);
    tray_.sent.clear();
    host_.passwordAreas.clear();
    host_.context.broadcasts.clear();
    SetSetting(u"zemrocfg://zemro5/SelfDefense/SelfDefense", c.selfDefense);
    // 405 is the area the handler must ask about; an empty set means that no password guards it.
    host_.protectedAreas = c.guarded ? std::set<UINT>{405} : std::set<UINT>{};
    host_.passwordAnswer = c.promptAnswer;
    int32_t consentKind = -1;
    // Consent is answered through the record behind lParam and not through the return value, which
    // stays 0 even when the case grants. The callback refers to locals of this pass, so each pass
    // has to install its own before calling the handler.
    tray_.onSend = [&](UINT message, WPARAM, LPARAM record) -> LRESULT {
      if (message == WM_ZM_ASK_CONSENT) {
        auto* consent = reinterpret_cast<ZmConsentRequest*>(record);
        consentKind = consent->kind;
        consent->result = c.promptAnswer;
      }
      return 0;
    };
    ZmAuthorizationRequest request;
    request.kind = c.kind;
    // Starts with a value that no case expects, so the check on the stored answer fails if the
    // handler only returns its result and does not write it.
    request.answer = 7;
    EXPECT_EQ(OnAuthorizationRequest(tray_, host_, &request), c.result);
    EXPECT_EQ(request.answer, c.result) << "the result is stored in the request";
    EXPECT_EQ(host_.passwordAreas, c.asks == Ask::password ? std::vector<UINT>{405} : std::vector<UINT>{});
    EXPECT_EQ(SentMessages(), c.asks == Ask::consent ? std::vector<UINT>{WM_ZM_ASK_CONSENT} : std::vector<UINT>{});
    if (c.asks == Ask::consent) {
      EXPECT_EQ(consentKind, c.kind);
    }
    EXPECT_EQ(host_.context.broadcasts, c.broadcastsUnchanged ? std::vector<WPARAM>{7} : std::vector<WPARAM>{});
  }
}

TEST_F(UpdateNotificationHandlersTest, UpdateResultsShowTheirToasters) {
  struct Case {
    int32_t kind;
    const char16_t* poolElement;
    int32_t messageType;
    const char16_t* label;
    BYTE inSilentMode;
  };
  // Kinds 6 and 8 share one body and differ only in their tracking label. They are also the only
  // rows whose toasters may appear in silent mode.
  const Case cases[] = {
      {0, u"prog_avail_box", 0, u"prog_available", 0},       {2, u"def_avail_box", 0, u"vps_available", 0},
      {4, u"info_prog_updated", 2, u"prog_updated", 0},      {5, u"inews_box", 2, u"news_updated", 0},
      {6, u"info_fooldvps", 3, u"update_failed", 1},         {8, u"info_fooldvps", 3, u"vps_outdated", 1},
      {22, u"popup_wrong_system_time", 3, u"wrong_time", 0},
  };
  tray_.strings[490] = u"Zemro update";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tray_.toasters.clear();
    tray_.trackingLabels.clear();
    tray_.pool[c.poolElement] = u"<p>%s as is</p>";
    EXPECT_EQ(OnUpdateResult(tray_, host_, c.kind), 0);
    ASSERT_EQ(tray_.toasters.size(), 1u);
    EXPECT_EQ(Text(0), u"<p>%s as is</p>") << "the pool text is not used as a format";
    EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"Zemro update") << "the title keeps its case";
    EXPECT_EQ(tray_.toasters[0]->messageType, c.messageType);
    EXPECT_EQ(std::u16string(tray_.toasters[0]->templateId.Str()), u"IDR_HTM_TASKBAR_POPUP");
    EXPECT_EQ(tray_.toasters[0]->showInSilentMode, c.inSilentMode);
    EXPECT_EQ(tray_.trackingLabels, std::vector<std::u16string>{c.label});
  }
}

TEST_F(UpdateNotificationHandlersTest, TheWrongTimeToasterOnlyWhileItIsNotSwitchedOff) {
  tray_.pool[u"popup_wrong_system_time"] = u"time";
  SetSetting(u"zemrocfg://zemro5/Common/DontShowWrongTimeToaster", 1);
  EXPECT_EQ(OnUpdateResult(tray_, host_, 22), 0);
  EXPECT_TRUE(tray_.toasters.empty());
  // Setting the value back to 0 must bring the toaster back within the same run, so the handler
  // has to read the setting on each call.
  SetSetting(u"zemrocfg://zemro5/Common/DontShowWrongTimeToaster", 0);
  EXPECT_EQ(OnUpdateResult(tray_, host_, 22), 0);
  EXPECT_EQ(tray_.toasters.size(), 1u);
}

TEST_F(UpdateNotificationHandlersTest, OtherUpdateResultsShowNothing) {
  // Kinds 1 and 3 are in neither this list nor the toaster table, because they ask for remote
  // content and have tests of their own below.
  for (const int32_t kind : {7, 9, 21, 23, -1}) {
    EXPECT_EQ(OnUpdateResult(tray_, host_, kind), 0);
  }
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(tray_.sent.empty());
}

TEST_F(UpdateNotificationHandlersTest, AProgramOfferAsksForItsRemoteContentScreen) {
  std::u16string page;
  int32_t element = 0;
  int32_t deferrable = -1;
  // The message carries a pointer to the request, so the fields are copied out here, while the
  // handler is still running. The record need not outlive the call.
  tray_.onSend = [&](UINT message, WPARAM, LPARAM record) -> LRESULT {
    if (message == WM_ZM_SHOW_POPUP) {
      const auto* request = reinterpret_cast<const ZmRemoteContentDialogParams*>(record);
      page = request->url.Str();
      element = request->elementId;
      deferrable = request->deferrable;
    }
    return 0;
  };
  EXPECT_EQ(OnUpdateResult(tray_, host_, 1), 0);
  EXPECT_EQ(page, u"IDR_HTM_DIALOG_NAG_SCREEN");
  EXPECT_EQ(element, 16);
  EXPECT_EQ(deferrable, 0);
  EXPECT_TRUE(tray_.toasters.empty());
}

TEST_F(UpdateNotificationHandlersTest, UpdatedDefinitionsReloadTheExtensionsWakeThePollerAndAskForTheRemoteToaster) {
  // Removes what start-up may have written, so a match below can only come from this call.
  engine_.ClearJournal();
  // Kind 3 answers 1, while the other kinds tested here answer 0.
  EXPECT_EQ(OnUpdateResult(tray_, host_, 3), 1);
  EXPECT_TRUE(JournalHas("ReloadUiExtensions(0) -> 0")) << engine_.Journal();
  EXPECT_EQ(host_.wakes, 1);
  EXPECT_EQ(tray_.trackingLabels, std::vector<std::u16string>{u"vps_updated"});
  ASSERT_EQ(tray_.sent.size(), 1u);
  EXPECT_EQ(tray_.sent[0].message, WM_ZM_SHOW_REMOTE_TOASTER);
  EXPECT_EQ(tray_.sent[0].wParam, 80u);
  EXPECT_EQ(tray_.sent[0].lParam, 3);
}

TEST_F(UpdateNotificationHandlersTest, AFailedExtensionReloadDoesNotWakeThePoller) {
  // The injected code 5 does not become the handler's answer, which is still 1. It only keeps the
  // poller from being woken.
  InjectFailure("ReloadUiExtensions", 5);
  EXPECT_EQ(OnUpdateResult(tray_, host_, 3), 1);
  EXPECT_EQ(host_.wakes, 0);
  EXPECT_EQ(tray_.sent.size(), 1u) << "the remote toaster is asked for all the same";
}

TEST_F(UpdateNotificationHandlersTest, TheCountDownMessageCountsDownOnItsButton) {
  tray_.strings[491] = u"Restart in %d seconds";
  tray_.messageBoxAnswer = 6;
  EXPECT_EQ(OnShowStringMessage(tray_, host_, 4, 491, 30), 6);
  ASSERT_EQ(tray_.messageBoxes.size(), 1u);
  // The 30 is not put into the text. The placeholder must reach the box as it is, together with
  // the count-down mark and the button that carries the count.
  EXPECT_EQ(tray_.messageBoxes[0].text, u"Restart in %d seconds");
  EXPECT_EQ(tray_.messageBoxes[0].type, 4u);
  EXPECT_EQ(tray_.messageBoxes[0].countDownButton, 6u);
  EXPECT_EQ(tray_.messageBoxes[0].countDown, 1);
}

TEST_F(UpdateNotificationHandlersTest, StringMessagesAreFilledOnlyWhenTheirPlaceholdersFit) {
  struct Case {
    const char16_t* text;
    DWORD argument;
    const char16_t* shown;
  };
  // A value is filled in only if the text wants a number and the argument is not 0. So 5 fits %d
  // but not %s, an argument of 0 counts as none and leaves %d standing, and a text without
  // placeholders ignores its argument.
  const Case cases[] = {{u"Found %d items", 5, u"Found 5 items"},
                        {u"Found %s items", 5, u"Found %s items"},
                        {u"Found %d items", 0, u"Found %d items"},
                        {u"Plain", 3, u"Plain"}};
  for (const Case& c : cases) {
    tray_.messageBoxes.clear();
    tray_.strings[700] = c.text;
    OnShowStringMessage(tray_, host_, 0, 700, c.argument);
    ASSERT_EQ(tray_.messageBoxes.size(), 1u);
    EXPECT_EQ(tray_.messageBoxes[0].text, c.shown);
    EXPECT_EQ(tray_.messageBoxes[0].countDown, 0);
  }
}

TEST_F(UpdateNotificationHandlersTest, BeforeThePagesAreReadyTheSystemBoxShowsTheMessage) {
  // While the pages are not up, the message goes to the host's system box instead of the tray's.
  // The text is filled the same way, 9 for %d, and the box's answer 2 is passed back.
  host_.htmlReady = false;
  host_.systemBoxAnswer = 2;
  tray_.strings[700] = u"Engine says %d";
  EXPECT_EQ(OnShowStringMessage(tray_, host_, 1, 700, 9), 2);
  ASSERT_EQ(host_.systemBoxes.size(), 1u);
  EXPECT_EQ(host_.systemBoxes[0].text, u"Engine says 9");
  EXPECT_EQ(host_.systemBoxes[0].type, 1u);
  EXPECT_TRUE(tray_.messageBoxes.empty());
}

TEST_F(UpdateNotificationHandlersTest, OfFourValuesOnlyTheFirstNonZeroOneIsShown) {
  tray_.strings[184] = u"Value %d";
  // The leading 0 is skipped, 5 is shown and 7 is dropped, so one call opens at most one box.
  const DWORD some[] = {0, 5, 7, 0};
  EXPECT_EQ(OnShowStringMessages(tray_, host_, some), 0);
  ASSERT_EQ(tray_.messageBoxes.size(), 1u);
  EXPECT_EQ(tray_.messageBoxes[0].text, u"Value 5");
  const DWORD none[] = {0, 0, 0, 0};
  EXPECT_EQ(OnShowStringMessages(tray_, host_, none), 0);
  // Still the one box of the first call: four zeros show nothing and answer 0 as well.
  EXPECT_EQ(tray_.messageBoxes.size(), 1u);
}

TEST_F(UpdateNotificationHandlersTest, PageRequestsAnswerNotReadyBeforeTheTrayAndSendTheirCommands) {
  struct Case {
    int (*handler)(AlertTray&);
    const char16_t* command;
  };
  const Case cases[] = {{OnShowHomePage, u"{load_page:page_home}"},
                        {OnShowScanPage, u"{load_page:page_scan}"},
                        {OnUpdateDefinitionsRequest, u"{load_page:page_update}{click_button:#update_definitions}"}};
  for (const Case& c : cases) {
    tray_.sent.clear();
    tray_.trayReady = false;
    EXPECT_EQ(c.handler(tray_), 21);
    EXPECT_TRUE(tray_.sent.empty());
    tray_.trayReady = true;
    std::u16string command;
    // Installed anew in each pass because it writes to that pass's own command. The text is copied
    // during the call, since lParam is only a pointer to it.
    tray_.onSend = [&](UINT message, WPARAM, LPARAM text) -> LRESULT {
      if (message == WM_ZM_RUN_COMMAND_TEXT) {
        command = reinterpret_cast<LPCWSTR>(text);
      }
      return 0;
    };
    EXPECT_EQ(c.handler(tray_), 0);
    EXPECT_EQ(command, c.command);
  }
  tray_.trayReady = false;
  EXPECT_EQ(OnFixUnprotectedRequest(tray_), 21);
  EXPECT_EQ(OnExplorerScanRequest(tray_, u"C:\\a"), 21);
  tray_.trayReady = true;
  tray_.sent.clear();
  // The tray window answers 42 to both requests below. The Explorer scan hands this on to its
  // caller, while the fix request drops it and answers 0.
  tray_.onSend = [](UINT, WPARAM, LPARAM) -> LRESULT { return 42; };
  EXPECT_EQ(OnExplorerScanRequest(tray_, u"C:\\a"), 42) << "the tray window's answer";
  EXPECT_EQ(OnFixUnprotectedRequest(tray_), 0);
  EXPECT_EQ(SentMessages(), (std::vector<UINT>{WM_ZM_EXPLORER_SCAN, WM_ZM_FIX_UNPROTECTED}));
}

TEST_F(UpdateNotificationHandlersTest, ALanguageChangeIsStoredAndLoaded) {
  tray_.trayReady = false;
  EXPECT_EQ(OnLanguageChanged(tray_, 1031), 21);
  tray_.trayReady = true;
  EXPECT_EQ(OnLanguageChanged(tray_, 1031), 0);
  int32_t stored = 0;
  EXPECT_EQ(engine_.Core().GetPropertyInt(u"zemrocfg://zemro5/Languages/Engine", &stored), 0u);
  EXPECT_EQ(stored, 1031);
  // One message after two calls proves that the call made before the tray was ready sent nothing.
  ASSERT_EQ(tray_.sent.size(), 1u);
  EXPECT_EQ(tray_.sent[0].message, WM_ZM_LOAD_LANGUAGE);
  EXPECT_EQ(tray_.sent[0].lParam, 1031);
}

TEST_F(UpdateNotificationHandlersTest, RebootTasksAndComponents) {
  EXPECT_EQ(OnRebootRequest(host_, 2), 0);
  EXPECT_EQ(OnRebootRequest(host_, 0), 0);
  EXPECT_EQ(host_.reboots, (std::vector<bool>{true, false}));
  // A task change this early still answers 0, so its caller sees no failure, but it must neither
  // broadcast nor refresh the scans.
  host_.htmlReady = false;
  EXPECT_EQ(OnTasksChanged(host_), 0);
  EXPECT_TRUE(host_.context.broadcasts.empty()) << "tasks changed before the pages are up tell nobody";
  EXPECT_EQ(host_.scanRefreshes, 0);
  host_.htmlReady = true;
  EXPECT_EQ(OnTasksChanged(host_), 0);
  EXPECT_EQ(host_.scanRefreshes, 1);
  EXPECT_EQ(OnComponentsChanged(host_), 0);
  EXPECT_EQ(host_.componentRefreshes, 1);
  // Both lists follow the order of the calls: 1 for the tasks, then 2 for the components. The
  // early task change would have added another 1 in front.
  EXPECT_EQ(host_.context.broadcasts, (std::vector<WPARAM>{1, 2}));
}

TEST_F(UpdateNotificationHandlersTest, TheFixedMessageAndTheRefreshAndAGenericToaster) {
  // The fixed message has no value to offer, so its text must pass through unformatted and keep
  // the %s.
  tray_.strings[61235] = u"Look %s";
  EXPECT_EQ(OnShowFixedMessage(tray_), 0);
  ASSERT_EQ(tray_.messageBoxes.size(), 1u);
  EXPECT_EQ(tray_.messageBoxes[0].text, u"Look %s");
  EXPECT_EQ(tray_.messageBoxes[0].countDown, 0);
  EXPECT_EQ(OnRefreshUi(host_), 0);
  EXPECT_EQ(host_.mainWindowReloads, 1);
  EXPECT_EQ(OnShowTaskbarPopup(tray_, 2, 0x10, u"Title", u"<p>Body</p>"), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(Text(0), u"<p>Body</p>");
  // The caller's title keeps its case, and the body, type and flags are likewise passed on as
  // given.
  EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"Title");
  EXPECT_EQ(tray_.toasters[0]->messageType, 2);
  EXPECT_EQ(tray_.toasters[0]->flags, 0x10);
}

class StatusSummaryTest : public UpdateNotificationHandlersTest {
 protected:
  // The starting values are ones that no test expects from a successful call, so an output the
  // handler left alone can be recognised. The call passes no buffer sizes, and a text can be 100
  // characters long plus its terminating zero, so a buffer must not get shorter than 101.
  struct Outputs {
    int32_t isProtected = -1;
    char16_t text[128] = u"untouched";
    char16_t stateText[128] = u"untouched";
    int32_t state = -1;
    int32_t flag = -1;
    char16_t text6[128] = u"untouched";
    char16_t text7[128] = u"untouched";
    char16_t text8[128] = u"untouched";
  };
  DWORD Summary(Outputs& out) {
    return GetStatusSummary(tray_, host_, &out.isProtected, out.text, out.stateText, &out.state, &out.flag, out.text6,
                            out.text7, out.text8);
  }
};

TEST_F(StatusSummaryTest, AFailingStatusAnswersItsErrorAndLeavesTheOutputs) {
  // The status has to be fetched before the first output is written; otherwise a failure would
  // leave the caller with half-filled results. The code itself is the answer.
  InjectFailure("GetStatus", 1722);
  Outputs out;
  EXPECT_EQ(Summary(out), 1722u);
  EXPECT_EQ(out.isProtected, -1);
  EXPECT_EQ(std::u16string(out.text), u"untouched");
  EXPECT_EQ(std::u16string(out.stateText), u"untouched");
  EXPECT_EQ(out.flag, -1);
}

TEST_F(StatusSummaryTest, TheStateChoosesItsTextAndEveryTextIsCutTo100) {
  struct Case {
    int32_t state;
    int32_t isProtected;
    const char16_t* stateText;
  };
  // 150 characters are longer than the limit but would not fit the 128-character buffer either, so
  // the cut to 100 is what keeps the copy inside it.
  tray_.strings[6146] = std::u16string(150, u'x');
  tray_.strings[6138] = u"one";
  tray_.strings[6139] = u"two";
  tray_.strings[6140] = u"zero";
  // State 9 has no text of its own and falls back to that of state 0, yet it still counts as
  // protected: in these rows only state 0 gives 0.
  for (const Case& c : {Case{0, 0, u"zero"}, Case{1, 1, u"one"}, Case{2, 1, u"two"}, Case{9, 1, u"zero"}}) {
    SetEngineState(u"OverallState", c.state);
    Outputs out;
    EXPECT_EQ(Summary(out), 0u);
    EXPECT_EQ(out.isProtected, c.isProtected);
    EXPECT_EQ(std::u16string(out.stateText), c.stateText);
    EXPECT_EQ(std::u16string(out.text), std::u16string(100, u'x'));
    // Ids without a text in the tray come back as S and the number, which shows which string fills
    // which output.
    EXPECT_EQ(std::u16string(out.text6), u"S739");
    EXPECT_EQ(std::u16string(out.text7), u"S7320");
    EXPECT_EQ(std::u16string(out.text8), u"S2160");
  }
}

TEST_F(StatusSummaryTest, TheFlagNeedsTheSafeDesktopInstalledAndNoRestartMarker) {
  Outputs out;
  EXPECT_EQ(Summary(out), 0u);
  EXPECT_EQ(out.flag, 0);
  // The first summary ran without this component and gave 0. Installing it turns the flag to 1,
  // and the marker file below turns it back although the component is still there.
  host_.installed = {u"zis_cmp_sdmoor"};
  EXPECT_EQ(Summary(out), 0u);
  EXPECT_EQ(out.flag, 1);
  // The folder must exist first, because std::ofstream creates files but no folders.
  std::filesystem::create_directories(ProgramFolder(prefix_) / "setup");
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before the next summary looks for it.
  std::ofstream(ProgramFolder(prefix_) / "setup" / "snxreboot.txt") << "1";
  EXPECT_EQ(Summary(out), 0u);
  EXPECT_EQ(out.flag, 0);
}

TEST_F(UpdateNotificationHandlersTest, ARefreshIsNeededWhileAScanRunsOrWhenTheStateChangedSinceTheLastQuery) {
  // Time moves only through Advance, so the ticks compared below are exact. The clock is declared
  // before the scope that uses it and so outlives it.
  crt::ManualClock clock;
  crt::ScopedClock scoped(clock);
  clock.Advance(1000);
  // The handler takes this by reference and stores the tick of the current query in it. Each call
  // therefore compares with the query before it, and 0 stands for no query yet.
  DWORD previous = 0;
  int32_t needed = -1;
  SetEngineState(u"StateChangeTick", 500);
  EXPECT_EQ(IsRefreshNeeded(tray_, host_, previous, &needed), 0u);
  EXPECT_EQ(needed, 1) << "a change after the start of the count";
  const DWORD firstQuery = previous;
  EXPECT_NE(firstQuery, 0u);
  // The change at tick 500 now lies before the stored first query, so the same engine state no
  // longer asks for a refresh.
  clock.Advance(1000);
  EXPECT_EQ(IsRefreshNeeded(tray_, host_, previous, &needed), 0u);
  EXPECT_EQ(needed, 0) << "no change since the previous query";
  // Puts the change on the same tick as the second query. It may have happened just after that
  // query read the state, so equal ticks must count as changed or the change would be missed.
  SetEngineState(u"StateChangeTick", static_cast<int32_t>(previous));
  clock.Advance(1000);
  EXPECT_EQ(IsRefreshNeeded(tray_, host_, previous, &needed), 0u);
  EXPECT_EQ(needed, 1) << "a change at the very tick of the previous query counts";
  // The third query ran 1000 ticks after the last change, so the state alone would now give 0. The
  // running scan on its own must be enough for 1.
  host_.scanRunning = true;
  EXPECT_EQ(IsRefreshNeeded(tray_, host_, previous, &needed), 0u);
  EXPECT_EQ(needed, 1);
}

}  // namespace
