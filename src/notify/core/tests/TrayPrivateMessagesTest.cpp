// The tray window's popup and dialog requests, sent the way the rest of the program sends them.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTraySink.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/UiThread.h"
#include "crt/Utf.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/PopupSink.h"
#include "notify/core/TrayDialogRequests.h"
#include "notify/core/TrayRequestHost.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/core/ZmToaster.h"
#include "shell/MachineObjects.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/MessageSender.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using notifytest::ProgramFolder;
using notifytest::RecordingTraySink;

// A factory that only tells which one it is.
class NamedFactory final : public ZmToasterFactory {
 public:
  explicit NamedFactory(int32_t kind) : kind(kind) {}
  // Tests recognise a factory by its kind and never build a toaster from it.
  std::unique_ptr<ZmToaster> Create() override { return nullptr; }
  int32_t kind;
};

// What the requests asked of the program, as lines; the popups handed over are kept.
class RecordingRequestHost final : public TrayRequestHost, public PopupSink, public UsageTracker {
 public:
  void ShowOrQueue(const ZmPopupParams& request) override {
    // Cloned because the request belongs to the sender and may be gone when a test looks at it.
    popups.push_back(request.Clone());
    calls.push_back(u"popup");
  }
  // The host is its own tracker, so tracked events and popups land in one list and their order can
  // be checked.
  UsageTracker& Tracker() override { return *this; }
  int TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) override {
    calls.push_back(crt::FormatW(u"track %d ", kind) + category + u"|" + action + u"|" + label);
    return 0;
  }
  std::shared_ptr<ZmToasterFactory> RemoteToasterFactory(int32_t remoteKind) override {
    return std::make_shared<NamedFactory>(remoteKind);
  }
  LRESULT RunRequestedDialog(const TrayDialogRequest& request) override {
    calls.push_back(crt::FormatW(u"dialog %u %s %d", request.kind, request.page, request.modal));
    // Kept for the tests that check in which order a record's values arrive.
    lastDialog = request;
    // A modal request answers the dialog's result, a modeless one the handle of its window.
    return request.modal != 0 ? modalResult : reinterpret_cast<LRESULT>(modelessWindow);
  }
  int32_t RunCountDownDialog(const std::u16string& html, int32_t dialogId, int32_t countDownButton,
                             int32_t countDownSeconds, std::u16string& resultText) override {
    calls.push_back(crt::FormatW(u"count down %d %d %d ", dialogId, countDownButton, countDownSeconds) + html);
    // Stands for the values gathered from the dialog's page; the tray passes them back to the
    // requester.
    resultText = countDownText;
    return countDownResult;
  }
  void RunBrowserCleanupSettings(const std::function<void(HWND)>& opened) override {
    calls.push_back(u"cleanup settings");
    // The window is reported before the hook runs, so the tray already knows it when a second
    // request arrives during the call.
    opened(cleanupWindow);
    if (whileCleanupOpen) {
      // Runs while the tray is still inside the first request, just as a modal dialog would keep
      // it there.
      whileCleanupOpen();
    }
  }

  // The record is the alert handlers', which the program's side reads: the tray only hands it on.
  LRESULT ShowRequestedMessageBox(const MessageBoxRequest& request) override {
    calls.push_back(u"message box");
    // Keeps the address alone, so a test can tell that the sender's own record came through and
    // not a copy.
    messageBoxes.push_back(&request);
    return messageBoxAnswer;
  }

  bool RunScreenSaverSettings() override {
    calls.push_back(u"screen-saver settings");
    return screenSaverSettingsConfirmed;
  }
  LRESULT AskSettingsPassword(int32_t& answer, int32_t area, bool remember, bool quiet) override {
    calls.push_back(crt::FormatW(u"password %d %d %d", area, remember ? 1 : 0, quiet ? 1 : 0));
    // The cell and the returned value are separate results; tests give them different numbers to
    // tell them apart.
    answer = 1;
    return passwordAnswer;
  }
  LRESULT AskConsentOnSecureDesktop(ZmConsentRequest* request) override {
    // A missing request is recorded and not refused, since the tray leaves that decision to this
    // call.
    calls.push_back(request != nullptr ? u"consent" : u"consent without a request");
    return consentAnswer;
  }
  LRESULT StartRemoteAssistanceViewer() override {
    calls.push_back(u"viewer");
    return viewerAnswer;
  }
  LRESULT ShowUiExtensionEvent(const void*, ZmPopupEventHandler&) override {
    calls.push_back(u"ui extension event");
    return 0;
  }
  void RefreshProductState() override { calls.push_back(u"product state"); }
  int32_t UiLanguage() override { return uiLanguage; }
  // Remembered, so a test can read back which language the interface ended up with.
  void SetUiLanguage(int32_t language) override { uiLanguage = language; }
  bool LoadLanguageResources(int32_t language) override {
    calls.push_back(crt::FormatW(u"load language %d", language));
    return languageLoads;
  }
  MainWindowState MainWindow() override { return mainWindow; }
  void ReloadMainWindow(bool now) override { calls.push_back(now ? u"reload now" : u"reload at next show"); }

  const ZmPopupMessageParams& MessagePopup(size_t index) const {
    // Both steps throw on a mismatch: at() when fewer popups came, the cast when the popup is of
    // another type. The reference holds until popups is cleared.
    return dynamic_cast<const ZmPopupMessageParams&>(*popups.at(index));
  }

  std::vector<std::u16string> calls;
  std::vector<std::unique_ptr<ZmPopupParams>> popups;
  LRESULT modalResult = 0;
  int32_t countDownResult = 0;
  std::u16string countDownText;
  HWND modelessWindow = nullptr;
  HWND cleanupWindow = nullptr;
  // Called while the cleanup dialog counts as open; empty when a test has nothing to do then.
  std::function<void()> whileCleanupOpen;
  std::vector<const MessageBoxRequest*> messageBoxes;
  LRESULT messageBoxAnswer = IDNO;
  TrayDialogRequest lastDialog;
  bool screenSaverSettingsConfirmed = false;
  LRESULT passwordAnswer = 0;
  LRESULT consentAnswer = 0;
  LRESULT viewerAnswer = 0;
  int32_t uiLanguage = 1033;
  bool languageLoads = true;
  MainWindowState mainWindow = MainWindowState::kNone;
};

// Stands for a record the tray only hands on.
using StandInRecord = std::array<std::byte, 64>;

// Sends messages to a real tray window and looks at what comes out on the other side: the answer,
// the values written back into the record, and the calls recorded by the host and the sink. The
// tray and its tests share one thread, so a plain Send runs the window procedure directly.
class TrayPrivateMessagesTest : public ::testing::Test {
 protected:
  TrayPrivateMessagesTest() {
    notify::SetShuttingDown(false);
    sink_.core = &engine_.Core();
    EXPECT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
    // The tray gets a pointer, and some tests set it to null to see each request's answer without
    // a host.
    tray_.SetRequestHost(&host_);
  }
  ~TrayPrivateMessagesTest() override {
    notify::SetShuttingDown(false);
    // Drops what a test posted but did not serve, so the next test's pump does not meet it.
    win32::testing::DiscardPending();
  }

  HWND Tray() const { return tray_.GetSafeHwnd(); }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageW(Tray(), message, wParam, lParam); }
  template <typename Record>
  LRESULT SendRecord(UINT message, Record& record) {
    // Most requests tested here carry their record's address in lParam; the count-down dialog
    // takes it in wParam and is sent without this helper.
    return Send(message, 0, reinterpret_cast<LPARAM>(&record));
  }
  // A failed assertion leaves this helper but not the calling test, which then goes on with the
  // old value.
  void SetCore(const char16_t* url, int32_t value) { ASSERT_EQ(engine_.Core().SetPropertyInt(url, value), 0u); }

  // Sends from another thread of this process, serving the tray's thread meanwhile; `otherProcess` makes the
  // thread relay for another process, as the machine layer does.
  LRESULT SendFromThread(UINT message, LPARAM lParam, DWORD otherProcess, WPARAM wParam = 0) {
    LRESULT result = 0;
    bool done = false;
    std::thread sender([&] {
      // Made inside the sending thread and kept until the message is answered, since it decides
      // for which process that thread speaks.
      std::unique_ptr<win32::ScopedMessageSenderProcess> relay;
      if (otherProcess != 0) {
        relay = std::make_unique<win32::ScopedMessageSenderProcess>(otherProcess);
      }
      // Blocks until the tray's thread retrieves messages, which the loop below does.
      result = SendMessageW(Tray(), message, wParam, lParam);
      // GetMessageW handles a sent message internally and does not return for it. This posted one
      // makes it return, or the loop would wait for ever.
      PostMessageW(Tray(), WM_NULL, 0, 0);
      done = true;
    });
    MSG next;
    while (GetMessageW(&next, nullptr, 0, 0) > 0) {
      DispatchMessageW(&next);
      // The window is compared too, so a WM_NULL meant for another window does not end the loop
      // early.
      if (next.message == WM_NULL && next.hwnd == Tray()) {
        break;
      }
    }
    // Joining first makes the thread's writes to result and done visible here.
    sender.join();
    EXPECT_TRUE(done);
    return result;
  }

  // The test's thread makes the tray window and serves it, as the program's main thread does.
  crt::UiThreadScope uiThread_;
  machine::TemporaryPrefix prefix_;
  // Time stands still until a test advances it, so the checks on durations are exact.
  crt::ManualClock clock_;
  crt::ScopedClock installedClock_{clock_};
  shell::MachineObjects machine_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  RecordingTraySink sink_;
  // Declared before the tray, which is built from it and from the sink, so both outlive the tray.
  RecordingRequestHost host_;
  CSystemTray tray_{sink_, host_};
};

TEST_F(TrayPrivateMessagesTest, AMessagePopupTakesItsTypesDurationWhenItAsksForIt) {
  SetCore(u"zemrocfg://zemro5/Common/PopupDurationRed", 13);
  struct Case {
    int32_t type;
    int32_t lifeTime;
    int32_t shownFor;
  };
  // A life time of -1 asks for the duration of the type: 13 as set above for type 3, and 30 for
  // type 1 or no type. Other values, 0 included, pass unchanged.
  const Case cases[] = {{3, -1, 13}, {3, 0, 0}, {3, 7, 7}, {1, -1, 30}, {kNoPopupMessageType, -1, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(crt::Utf16ToUtf8(crt::FormatW(u"type %d life %d", c.type, c.lifeTime)));
    // Keeps index 0 on the popup of the current case.
    host_.popups.clear();
    ZmPopupMessageParams request;
    request.messageType = c.type;
    request.lifeTimeSeconds = c.lifeTime;
    request.text = u"body";
    EXPECT_EQ(SendRecord(WM_ZM_SHOW_MESSAGE_POPUP, request), 0);
    ASSERT_EQ(host_.popups.size(), 1u);
    EXPECT_EQ(host_.MessagePopup(0).lifeTimeSeconds, c.shownFor);
    EXPECT_EQ(host_.MessagePopup(0).text.Str(), u"body");
    EXPECT_EQ(request.lifeTimeSeconds, c.lifeTime) << "the sender's record stays as it was";
  }
}

TEST_F(TrayPrivateMessagesTest, APopupRequestIsHandedOverAsItCame) {
  ZmRemoteContentDialogParams request;
  request.url = u"IDR_HTM_DIALOG_NAG_SCREEN";
  request.elementId = 86;
  EXPECT_EQ(SendRecord(WM_ZM_SHOW_POPUP, request), 0);
  ASSERT_EQ(host_.popups.size(), 1u);
  // The cast succeeds because the clone keeps the derived type, which the message itself does not
  // name.
  const auto& shown = dynamic_cast<const ZmRemoteContentDialogParams&>(*host_.popups[0]);
  EXPECT_EQ(shown.elementId, 86);
  EXPECT_EQ(shown.url.Str(), u"IDR_HTM_DIALOG_NAG_SCREEN");
}

TEST_F(TrayPrivateMessagesTest, ANullRecordIsRefused) {
  struct Case {
    UINT message;
    LRESULT answer;
  };
  // What a refusal answers depends on the message: -1 for popups, 0 for dialogs, boxes and scans.
  const Case cases[] = {{WM_ZM_SHOW_MESSAGE_POPUP, -1},
                        {WM_ZM_SHOW_POPUP, -1},
                        {WM_ZM_RUN_DIALOG, 0},
                        {WM_ZM_SHOW_MESSAGE_BOX, 0},
                        {WM_ZM_EXPLORER_SCAN, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, 0, 0), c.answer) << std::hex << c.message;
  }
  // Checked apart from the table because this message carries its record in wParam.
  EXPECT_EQ(Send(WM_ZM_RUN_COUNT_DOWN_DIALOG, 0, 0), -1);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(TrayPrivateMessagesTest, ARecordFromAnotherProcessIsRefusedAndOneFromAnEngineThreadIsServed) {
  constexpr DWORD kOtherProcess = 31337;
  ZmPopupMessageParams toaster;
  toaster.lifeTimeSeconds = 5;
  ZmRemoteContentDialogParams remote;
  TrayDialogRequest dialog{kTrayDialogAlert, u"IDR_HTM_DIALOG_ALERT", 1};
  // The question's own data goes along as an address in the request's last field; the tray does
  // not need to read it.
  int32_t questionRecord = 0;
  TrayDialogRequest question{kTrayDialogFirewallQuestion, u"IDR_HTM_DIALOG_ALERT_FIREWALL", 1,
                             reinterpret_cast<INT_PTR>(&questionRecord)};
  // Differs from the refusal's 0, so a served dialog cannot be taken for a refused one.
  host_.modalResult = 6;
  StandInRecord box{};
  host_.messageBoxAnswer = IDRETRY;
  struct Case {
    UINT message;
    LPARAM record;
    LRESULT refused;
    LRESULT served;
  };
  const Case cases[] = {{WM_ZM_SHOW_MESSAGE_POPUP, reinterpret_cast<LPARAM>(&toaster), -1, 0},
                        {WM_ZM_SHOW_POPUP, reinterpret_cast<LPARAM>(&remote), -1, 0},
                        {WM_ZM_RUN_DIALOG, reinterpret_cast<LPARAM>(&dialog), 0, 6},
                        {WM_ZM_RUN_DIALOG, reinterpret_cast<LPARAM>(&question), 0, 6},
                        {WM_ZM_SHOW_MESSAGE_BOX, reinterpret_cast<LPARAM>(&box), 0, IDRETRY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.calls.clear();
    EXPECT_EQ(SendFromThread(c.message, c.record, kOtherProcess), c.refused);
    EXPECT_TRUE(host_.calls.empty()) << "nothing is read from the record";
    // The same record again, this time from a thread of this process. It is served, so the refusal
    // above was due to the sender and not to the contents.
    EXPECT_EQ(SendFromThread(c.message, c.record, 0), c.served);
    EXPECT_EQ(host_.calls.size(), 1u);
  }
}

TEST_F(TrayPrivateMessagesTest, APostedCountDownRecordFromAnotherProcessIsRefused) {
  char16_t text[] = u"<p>left alone</p>";
  CountDownDialogRequest request;
  request.html = text;
  std::thread relay([&] {
    win32::ScopedMessageSenderProcess otherProcess(4711);
    // The sender's process has to be noted when the message is posted: the scope above has ended
    // by the time the tray handles it.
    PostMessageW(Tray(), WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(&request), 0);
  });
  // Waits until the message is in the queue, so that the dispatch below finds it.
  relay.join();
  win32::testing::DispatchPending();
  EXPECT_TRUE(host_.calls.empty());
  // A refused record is not written to, so the text pointer stays as the sender set it.
  EXPECT_EQ(request.html, text);
}

TEST_F(TrayPrivateMessagesTest, AMessageBoxRequestIsHandedOnAndAnswersTheBoxsAnswer) {
  StandInRecord request{};
  host_.messageBoxAnswer = IDYES;
  EXPECT_EQ(SendRecord(WM_ZM_SHOW_MESSAGE_BOX, request), IDYES);
  ASSERT_EQ(host_.messageBoxes.size(), 1u);
  // Equal addresses show that the tray hands on the sender's record itself.
  EXPECT_EQ(static_cast<const void*>(host_.messageBoxes[0]), static_cast<const void*>(&request));
  tray_.SetRequestHost(nullptr);
  EXPECT_EQ(SendRecord(WM_ZM_SHOW_MESSAGE_BOX, request), 0) << "nobody to show it";
  EXPECT_EQ(host_.messageBoxes.size(), 1u);
}

// Explorer scans asked for by the program's own message, with the simulated engine's answers.
class ExplorerScanMessageTest : public TrayPrivateMessagesTest {
 protected:
  // Runs after the base fixture's constructor, so the engine is already installed and can be
  // loaded.
  ExplorerScanMessageTest() {
    library_.Load(std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName);
    library_.GetLog(&log_);
    // The base fixture gives the sink no log; scans need one.
    sink_.log = log_;
  }

  // Starts with empty records, so the expectations after a scan concern that scan alone.
  LRESULT Scan(const char16_t* paths) {
    sink_.calls.clear();
    engine_.ClearJournal();
    return Send(WM_ZM_EXPLORER_SCAN, 0, reinterpret_cast<LPARAM>(paths));
  }
  void InjectFailure(const char* operation, DWORD code) {
    // The tray's engine and this handle are the same loaded module, so a failure injected here
    // meets the next scan. The extra reference is released at the end.
    const HMODULE control =
        LoadLibraryW((std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName).c_str());
    ASSERT_NE(control, nullptr);
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
        operation, code);
    FreeLibrary(control);
  }
  bool JournalHas(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }

  static constexpr const char16_t* kProgramFolderPath = u"C:\\Program Files\\ZEMRO Software\\Zemro";
  engine::DataLibrary library_;
  IZemroLog* log_ = nullptr;
};

TEST_F(ExplorerScanMessageTest, StartsCountsAndShowsTheScanAndAnswersTheEnginesAnswer) {
  EXPECT_EQ(Scan(u"C:\\Users\\me\\Documents"), 0);
  EXPECT_EQ(sink_.calls,
            (std::vector<std::u16string>{u"ui task {5C4E7A10-0000-4000-8000-000000000001}", u"explorer window made"}));
  EXPECT_TRUE(JournalHas("ConvertScanAreas(C:\\Users\\me\\Documents, 2) -> 0")) << engine_.Journal();
  EXPECT_TRUE(JournalHas("AddToCounter(Scans, 1) -> 0")) << engine_.Journal();
  EXPECT_EQ(Scan(u"C:\\Users\\me\\Music"), 0);
  EXPECT_EQ(sink_.calls.back(), u"explorer window again") << "one window, told of the new task";

  InjectFailure("StartScanOnAreas", ERROR_ACCESS_DENIED);
  // The engine's error code becomes the message's answer, and neither a window nor the counter
  // follows.
  EXPECT_EQ(Scan(u"C:\\x"), static_cast<LRESULT>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(sink_.calls.empty()) << "a scan the engine did not start";
  EXPECT_FALSE(JournalHas("AddToCounter"));
}

TEST_F(ExplorerScanMessageTest, AnEmptyListOrOneFromAnotherProcessStartsNothing) {
  EXPECT_EQ(Scan(u""), 0);
  const char16_t paths[] = u"C:\\Users";
  // Unlike an empty list, which answers 0, a list from another process answers -1.
  EXPECT_EQ(SendFromThread(WM_ZM_EXPLORER_SCAN, reinterpret_cast<LPARAM>(paths), 4711), -1);
  // SendFromThread does not clear the records, so these two checks cover the empty list and the
  // refused one together.
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_FALSE(JournalHas("StartScanOnAreas"));
  EXPECT_EQ(SendFromThread(WM_ZM_EXPLORER_SCAN, reinterpret_cast<LPARAM>(paths), 0), 0);
  EXPECT_EQ(sink_.calls.back(), u"explorer window made") << "from an engine thread";
}

TEST_F(TrayPrivateMessagesTest, TheScreenSaverScanToasterShowsTheTasksLabelAtFullProgress) {
  constexpr char16_t kTask[] = u"{CB6AE6F8-D9A8-4794-B2BF-53A84058C58F}";
  // Stored under the id the tray looks up; under another id the toaster would come out without a
  // label.
  ASSERT_EQ(engine_.Core().SetTaskPropertyString(kTask, u"zemrocfg://zemro5/***TaskGUID***/Label", u"<Night> scan"),
            0u);
  // The number in wParam reappears as the toaster's initial parameter, the text "4096" below.
  EXPECT_EQ(Send(WM_ZM_SCREEN_SAVER_SCAN, 4096, 0), 0);
  ASSERT_EQ(host_.popups.size(), 1u);
  const ZmPopupMessageParams& shown = host_.MessagePopup(0);
  EXPECT_EQ(shown.text.Str(), u"pool popup_ssaver_scan with [<Night> scan] and [100%]");
  EXPECT_EQ(shown.secondText.Str(), u"");
  EXPECT_EQ(shown.messageType, 4);
  EXPECT_EQ(shown.flags, 0);
  EXPECT_EQ(shown.initParam.Str(), u"4096");
  EXPECT_EQ(shown.templateId.Str(), u"IDR_HTM_TASKBAR_POPUP");
  EXPECT_EQ(shown.contentRef.Str(), u"");
  EXPECT_EQ(shown.lifeTimeSeconds, 0) << "it stays until the scan's page closes it";
  EXPECT_EQ(shown.factory, nullptr);
}

TEST_F(TrayPrivateMessagesTest, TheScreenSaverScanToasterWithoutTheTaskHasAnEmptyLabel) {
  // With no engine to ask for the label, the toaster still appears, with an empty label in its
  // text.
  sink_.core = nullptr;
  EXPECT_EQ(Send(WM_ZM_SCREEN_SAVER_SCAN, 1, 0), 0);
  ASSERT_EQ(host_.popups.size(), 1u);
  EXPECT_EQ(host_.MessagePopup(0).text.Str(), u"pool popup_ssaver_scan with [] and [100%]");
}

TEST_F(TrayPrivateMessagesTest, ADialogRequestRunsOnlyWithAKindAndAPage) {
  // A modeless request answers a window handle, so a real window gives the test something definite
  // to compare with.
  const HWND modeless = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  host_.modelessWindow = modeless;
  host_.modalResult = 2;
  struct Case {
    uint32_t kind;
    LPCWSTR page;
    BYTE modal;
    LRESULT answer;
    bool runs;
  };
  // Kinds 0 and 7 lie outside the known ones. They, an empty page and a null page answer 0 before
  // the host is asked.
  const Case cases[] = {
      {0, u"IDR_HTM_DIALOG_ALERT", 1, 0, false},
      {7, u"IDR_HTM_DIALOG_ALERT", 1, 0, false},
      {kTrayDialogAlert, u"", 1, 0, false},
      {kTrayDialogAlert, nullptr, 1, 0, false},
      {kTrayDialogPlain, u"IDR_HTM_DIALOG_ALERT", 1, 2, true},
      {kTrayDialogAlertOther, u"IDR_HTM_DIALOG_ALERT", 1, 2, true},
      {kTrayDialogNetworkDetected, u"IDR_HTM_DIALOG_NETWORK_DETECTED", 0, reinterpret_cast<LRESULT>(modeless), true}};
  for (const Case& c : cases) {
    // A null page is replaced by a readable word, because the format reads its argument as a text.
    SCOPED_TRACE(crt::Utf16ToUtf8(
        crt::FormatW(u"kind %u page %s modal %d", c.kind, c.page != nullptr ? c.page : u"(null)", c.modal)));
    host_.calls.clear();
    TrayDialogRequest request{c.kind, c.page, c.modal};
    EXPECT_EQ(SendRecord(WM_ZM_RUN_DIALOG, request), c.answer);
    EXPECT_EQ(host_.calls.size(), c.runs ? 1u : 0u);
  }
  DestroyWindow(modeless);
}

TEST_F(TrayPrivateMessagesTest, ACountDownDialogFreesWhatItsRecordSaysOnce) {
  struct Case {
    BYTE freeHtml;
    BYTE freeRecord;
  };
  // All four combinations, since the text and the record are freed independently of each other.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(crt::Utf16ToUtf8(crt::FormatW(u"free text %d record %d", c.freeHtml, c.freeRecord)));
    host_.calls.clear();
    char16_t ownText[] = u"<p>restart</p>";
    CountDownDialogRequest onStack;
    // A record the tray is to free must come from new; the one on the stack must reach the tray
    // with its flag at 0.
    CountDownDialogRequest* request = c.freeRecord != 0 ? new CountDownDialogRequest : &onStack;
    request->dialogId = 12;
    request->countDownButton = 2;
    request->countDownSeconds = 60;
    request->freeHtml = c.freeHtml;
    request->freeRecord = c.freeRecord;
    if (c.freeHtml != 0) {
      // 14 characters of "<p>restart</p>" and the zero unit.
      request->html = new char16_t[15];
      std::copy(std::begin(ownText), std::end(ownText), request->html);
    } else {
      request->html = ownText;
    }
    // Posted, so the record and the text must live until the queue is served, which happens before
    // this round ends.
    ASSERT_TRUE(PostMessageW(Tray(), WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(request), 0));
    win32::testing::DispatchPending();
    EXPECT_EQ(host_.calls, std::vector<std::u16string>{u"count down 12 2 60 <p>restart</p>"});
    // A record that asked to be freed no longer exists here, so just the one on the stack may be
    // looked at.
    if (c.freeRecord == 0) {
      EXPECT_EQ(onStack.html == nullptr, c.freeHtml != 0) << "a freed text is not left behind in the record";
    }
  }
}

TEST_F(TrayPrivateMessagesTest, ACountDownRecordWithoutTextIsOnlyFreed) {
  auto* request = new CountDownDialogRequest;
  // With no text there is nothing to show, yet the tray still owns the record and has to free it.
  request->freeRecord = 1;
  ASSERT_TRUE(PostMessageW(Tray(), WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(request), 0));
  win32::testing::DispatchPending();
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(TrayPrivateMessagesTest, ASentCountDownRecordGetsTheResultAndTheGatheredValuesBack) {
  host_.countDownResult = 6;
  host_.countDownText = u"reason=later";
  char16_t text[] = u"<p>restart</p>";
  std::u16string gathered;
  CountDownDialogRequest request;
  request.dialogId = 3;
  request.html = text;
  // Points at the caller's own string, which the tray fills before the message returns. That works
  // because the request is sent and not posted.
  request.resultText = &gathered;
  // The message answers 0; the dialog's result, 6, is found in the record.
  EXPECT_EQ(Send(WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(&request), 0), 0);
  EXPECT_EQ(request.result, 6);
  EXPECT_EQ(gathered, u"reason=later");
  EXPECT_EQ(request.html, text) << "a caller's own text is left alone";
}

TEST_F(TrayPrivateMessagesTest, RemoteToasters) {
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"RemotePopupDuration", 25), 0u);
  struct Case {
    WPARAM element;
    LPARAM kind;
    LRESULT answer;
    int32_t deferrable;
    BYTE silent;
  };
  // Element 0 and kind 0 are refused with -1. In this table just element 80 with kind 5 may be
  // deferred, and element 85 shows in silent mode whatever its kind.
  const Case cases[] = {{0, 5, -1, 0, 0},  {80, 0, -1, 0, 0}, {80, 3, 0, 0, 0},  {80, 5, 0, 1, 0},
                        {81, 19, 0, 0, 0}, {85, 5, 0, 0, 1},  {93, 20, 0, 0, 0}, {85, 3, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(
        crt::Utf16ToUtf8(crt::FormatW(u"element %d kind %d", static_cast<int>(c.element), static_cast<int>(c.kind))));
    host_.calls.clear();
    host_.popups.clear();
    EXPECT_EQ(Send(WM_ZM_SHOW_REMOTE_TOASTER, c.element, c.kind), c.answer);
    if (c.answer != 0) {
      EXPECT_TRUE(host_.calls.empty());
      // A refused request has left no popup to examine.
      continue;
    }
    const std::u16string element = crt::FormatW(u"%d", static_cast<int>(c.element));
    // The event is tracked first and the popup handed over afterwards, both exactly once.
    EXPECT_EQ(host_.calls, (std::vector<std::u16string>{u"track 0 popup|submitted: " + element + u"|", u"popup"}));
    const ZmPopupMessageParams& shown = host_.MessagePopup(0);
    EXPECT_EQ(shown.deferrable, c.deferrable);
    EXPECT_EQ(shown.showInSilentMode, c.silent);
    EXPECT_EQ(shown.contentRef.Str(), std::u16string(element.c_str()));
    EXPECT_EQ(shown.templateId.Str(), u"IDR_HTM_TASKBAR_POPUP_REMOTE");
    EXPECT_EQ(shown.initParam.Str(), u"remote");
    EXPECT_EQ(shown.messageType, kNoPopupMessageType);
    // Taken from the setting stored at the start of the test, not from the message.
    EXPECT_EQ(shown.lifeTimeSeconds, 25);
    ASSERT_NE(shown.factory, nullptr);
    // The kind given in lParam picks the factory that will build the toaster.
    EXPECT_EQ(dynamic_cast<const NamedFactory&>(*shown.factory).kind, static_cast<int32_t>(c.kind));
  }
}

TEST_F(TrayPrivateMessagesTest, ANegativeRemoteDurationBecomesTwentySeconds) {
  // A negative value is replaced by 20, so it never reaches the toaster as a life time.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"RemotePopupDuration", -5), 0u);
  EXPECT_EQ(Send(WM_ZM_SHOW_REMOTE_TOASTER, 80, 5), 0);
  ASSERT_EQ(host_.popups.size(), 1u);
  EXPECT_EQ(host_.MessagePopup(0).lifeTimeSeconds, 20);
}

// The outdated-browser warning as the suite's browser helper reports a start.
class OldBrowserWarningTest : public TrayPrivateMessagesTest {
 protected:
  // Switches the warning on, as each test here needs before it looks at the timing; one test turns
  // it off again.
  OldBrowserWarningTest() { SetCore(u"zemrocfg://zemro5/Common/ShowOldIEWarningToaster", 1); }

  // How many warnings a browser start shows now.
  size_t WarningsOfOneStart() {
    host_.popups.clear();
    // Registering the same name gives the same message number throughout the session, so test and
    // tray meet by name. The 1 stands for a started browser.
    Send(RegisterWindowMessageW(u"kdw_browser_notification_message"), 1, 0);
    return host_.popups.size();
  }
  void SetFrequencyHours(int32_t hours) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"OldIEVersionWarningFrequency", hours), 0u);
  }
};

TEST_F(OldBrowserWarningTest, IsShownOncePerFrequency) {
  SetFrequencyHours(2);
  // No earlier warning is stored, so the first start shows one at once.
  EXPECT_EQ(WarningsOfOneStart(), 1u);
  const ZmPopupMessageParams& shown = host_.MessagePopup(0);
  EXPECT_EQ(shown.contentRef.Str(), u"165");
  EXPECT_EQ(dynamic_cast<const NamedFactory&>(*shown.factory).kind, 19);
  int64_t stored = 0;
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/LastTimeIELaunched", &stored), 0u);
  // The stored time is the clock's, in whole seconds, and the next start is measured against it.
  EXPECT_EQ(stored, _time64(nullptr));
  EXPECT_EQ(WarningsOfOneStart(), 0u);
  // 2 x 3600 x 1000 = 7200000 milliseconds, exactly two hours. The comparison is strict, so it
  // takes the extra second below to show the warning again.
  clock_.Advance(2 * 3600 * 1000);
  EXPECT_EQ(WarningsOfOneStart(), 0u) << "exactly the frequency is not later than it";
  clock_.Advance(1000);
  EXPECT_EQ(WarningsOfOneStart(), 1u);
  // The second warning stored its own time, so the waiting starts over.
  EXPECT_EQ(WarningsOfOneStart(), 0u);
}

TEST_F(OldBrowserWarningTest, WithFrequencyZeroIsShownWheneverASecondPassed) {
  SetFrequencyHours(0);
  EXPECT_EQ(WarningsOfOneStart(), 1u);
  EXPECT_EQ(WarningsOfOneStart(), 0u) << "within the same second";
  // Times are compared in whole seconds. The manual clock begins on a full second, so 999
  // milliseconds stay within it and one more reaches the next.
  clock_.Advance(999);
  EXPECT_EQ(WarningsOfOneStart(), 0u);
  clock_.Advance(1);
  EXPECT_EQ(WarningsOfOneStart(), 1u);
}

TEST_F(OldBrowserWarningTest, NeedsTheSettingAndAStartedBrowser) {
  Send(RegisterWindowMessageW(u"kdw_browser_notification_message"), 0, 0);
  EXPECT_TRUE(host_.popups.empty()) << "wParam other than 1";
  SetCore(u"zemrocfg://zemro5/Common/ShowOldIEWarningToaster", 0);
  // With the setting off even a first start, which nothing stored would hold back, shows no
  // warning.
  EXPECT_EQ(WarningsOfOneStart(), 0u);
}

TEST_F(TrayPrivateMessagesTest, ASecondCleanupSettingsRequestOnlyRaisesTheOpenDialog) {
  const HWND dialog = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const HWND other = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  host_.cleanupWindow = dialog;
  HWND foregroundAfterSecond = nullptr;
  // Runs inside the first request. It brings another window to the front, so that the dialog being
  // in front afterwards can be put down to the second request.
  host_.whileCleanupOpen = [&] {
    ::SetForegroundWindow(other);
    EXPECT_EQ(Send(WM_ZM_BROWSER_CLEANUP_SETTINGS, 0, 0), 0);
    // Read before the first request ends, while the dialog still counts as open.
    foregroundAfterSecond = GetForegroundWindow();
  };
  EXPECT_EQ(Send(WM_ZM_BROWSER_CLEANUP_SETTINGS, 0, 0), 0);
  EXPECT_EQ(host_.calls, std::vector<std::u16string>{u"cleanup settings"});
  EXPECT_EQ(foregroundAfterSecond, dialog);

  // The third request would otherwise run the hook and nest another request in itself.
  host_.whileCleanupOpen = nullptr;
  EXPECT_EQ(Send(WM_ZM_BROWSER_CLEANUP_SETTINGS, 0, 0), 0);
  EXPECT_EQ(host_.calls.size(), 2u) << "once closed, the next request opens it again";
  DestroyWindow(other);
  DestroyWindow(dialog);
}

TEST_F(TrayPrivateMessagesTest, CloseIsIgnoredUntilExit) {
  // The last variant sets low bits in the command. Windows uses the lowest four bits of a
  // WM_SYSCOMMAND value itself, so the tray has to mask them before comparing with SC_CLOSE.
  for (const auto& close :
       std::vector<std::function<void()>>{[&] { Send(WM_CLOSE, 0, 0); }, [&] { Send(WM_SYSCOMMAND, SC_CLOSE, 0); },
                                          [&] { Send(WM_SYSCOMMAND, SC_CLOSE | 0x3, 0); }}) {
    close();
    EXPECT_TRUE(IsWindow(Tray()));
  }
  // The exit command is what lets the following WM_CLOSE destroy the window.
  Send(WM_COMMAND, ID_TRAY_EXIT, 0);
  Send(WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(Tray()));
}

TEST_F(TrayPrivateMessagesTest, WithoutAHostNothingIsShown) {
  tray_.SetRequestHost(nullptr);
  ZmPopupMessageParams toaster;
  // Without a host the popup requests answer -1, as for a refused record, while the cleanup
  // request answers 0.
  EXPECT_EQ(SendRecord(WM_ZM_SHOW_MESSAGE_POPUP, toaster), -1);
  EXPECT_EQ(Send(WM_ZM_SHOW_REMOTE_TOASTER, 80, 5), -1);
  EXPECT_EQ(Send(WM_ZM_BROWSER_CLEANUP_SETTINGS, 0, 0), 0);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(TrayPrivateMessagesTest, DialogRecordsRunTheirDialogModallyOnTheirPage) {
  TrayAlertDialogRequest alert{u"IDR_HTM_DIALOG_ALERT_ROOTKIT", 1, 3, 2};
  TrayFirewallQuestionRequest question{4, 5};
  TrayNetworkDetectedRequest network{6, 7, 0};
  host_.modalResult = 2;
  struct Case {
    UINT message;
    LPARAM record;
    const char16_t* dialog;
    LRESULT answer;
  };
  // The alert names its page in its record; the other two records hold numbers only, and the tray
  // supplies their page. The final 1 in each line means modal.
  const Case cases[] = {
      {WM_ZM_RUN_ALERT_DIALOG, reinterpret_cast<LPARAM>(&alert), u"dialog 2 IDR_HTM_DIALOG_ALERT_ROOTKIT 1", 2},
      {WM_ZM_RUN_FIREWALL_QUESTION, reinterpret_cast<LPARAM>(&question), u"dialog 4 IDR_HTM_DIALOG_ALERT_FIREWALL 1",
       2},
      {WM_ZM_RUN_NETWORK_DETECTED, reinterpret_cast<LPARAM>(&network), u"dialog 5 IDR_HTM_DIALOG_NETWORK_DETECTED 1",
       0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.calls.clear();
    EXPECT_EQ(Send(c.message, 0, 0), -1) << "a null record";
    EXPECT_EQ(SendFromThread(c.message, c.record, 4711), -1) << "a record of another process";
    EXPECT_TRUE(host_.calls.empty());
    // The alert and the question answer the dialog's result. The detected network answers 0 and
    // gets the result in its record, as checked below the loop.
    EXPECT_EQ(Send(c.message, 0, c.record), c.answer);
    EXPECT_EQ(host_.calls, std::vector<std::u16string>{c.dialog});
  }
  EXPECT_EQ(network.result, 2) << "the detected network's record gets the dialog's result";
  TrayAlertDialogRequest noPage{nullptr, 1, 3, 2};
  host_.calls.clear();
  // A record without a page answers 0, unlike a missing record, which answers -1.
  EXPECT_EQ(SendRecord(WM_ZM_RUN_ALERT_DIALOG, noPage), 0);
  EXPECT_TRUE(host_.calls.empty()) << "an alert without its page names no dialog";
}

// The alert's record keeps its values in another order than the dialog takes them.
TEST_F(TrayPrivateMessagesTest, DialogRecordsHandTheirValuesOnInTheDialogsOrder) {
  // Laid out as first, third, second: 11, 33, 22 in the record arrive as 11, 22, 33.
  TrayAlertDialogRequest alert{u"IDR_HTM_DIALOG_ALERT", 11, 33, 22};
  SendRecord(WM_ZM_RUN_ALERT_DIALOG, alert);
  EXPECT_EQ(host_.lastDialog.first, 11);
  EXPECT_EQ(host_.lastDialog.second, 22);
  EXPECT_EQ(host_.lastDialog.third, 33);
  TrayFirewallQuestionRequest question{44, 55};
  SendRecord(WM_ZM_RUN_FIREWALL_QUESTION, question);
  EXPECT_EQ(host_.lastDialog.first, 44);
  EXPECT_EQ(host_.lastDialog.second, 55);
  TrayNetworkDetectedRequest network{66, 77, 0};
  SendRecord(WM_ZM_RUN_NETWORK_DETECTED, network);
  EXPECT_EQ(host_.lastDialog.first, 66);
  EXPECT_EQ(host_.lastDialog.second, 77);
}

TEST_F(TrayPrivateMessagesTest, TheScreenSaverSettingsAnswerWhetherTheyWereConfirmed) {
  for (const bool confirmed : {false, true}) {
    host_.screenSaverSettingsConfirmed = confirmed;
    // The host's yes or no becomes 1 or 0.
    EXPECT_EQ(Send(WM_ZM_SCREEN_SAVER_SETTINGS, 0, 0), confirmed ? 1 : 0);
  }
  EXPECT_EQ(host_.calls, (std::vector<std::u16string>{u"screen-saver settings", u"screen-saver settings"}));
}

TEST_F(TrayPrivateMessagesTest, CommandTextsRunOnlyWhenTheyHaveText) {
  struct Case {
    const char16_t* text;
    bool runs;
    LRESULT answer;
    std::vector<std::u16string> calls;
  };
  // The answer is 1 just when the command ran. An empty or null text answers 0 without reaching
  // the sink, even though the sink would have run it. Commands sent this way come with no window,
  // hence "on none".
  const Case cases[] = {{u"load_page:page_scan", true, 1, {u"command load_page:page_scan on none"}},
                        {u"load_page:page_scan", false, 0, {u"command load_page:page_scan on none"}},
                        {u"", true, 0, {}},
                        {nullptr, true, 0, {}}};
  for (const Case& c : cases) {
    sink_.calls.clear();
    sink_.commandRuns = c.runs;
    EXPECT_EQ(Send(WM_ZM_RUN_COMMAND_TEXT, 0, reinterpret_cast<LPARAM>(c.text)), c.answer);
    EXPECT_EQ(sink_.calls, c.calls);
  }
  sink_.calls.clear();
  EXPECT_EQ(Send(WM_ZM_FIX_UNPROTECTED, 0, 0), 0);
  // This message has no text of its own; the tray supplies a fixed command.
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"command app:fix_unprotected 0"});
}

TEST_F(TrayPrivateMessagesTest, ALanguageIdAnswersWhetherItsResourcesLoaded) {
  for (const bool loads : {true, false}) {
    host_.languageLoads = loads;
    // The language id travels in lParam.
    EXPECT_EQ(Send(WM_ZM_LOAD_LANGUAGE, 0, 1031), loads ? 1 : 0);
  }
  EXPECT_EQ(host_.calls, (std::vector<std::u16string>{u"load language 1031", u"load language 1031"}));
}

TEST_F(TrayPrivateMessagesTest, ThePasswordGateNeedsAnAnswerCellAndWritesIt) {
  int32_t answer = 0;
  // The cell for the answer, the area, then the flags for remembering and for asking quietly, in
  // the order in which the recorded line shows them.
  TrayPasswordRequest request{&answer, 406, 1, 0};
  host_.passwordAnswer = 487;
  // The host's return value is passed through, while the user's answer arrives in the cell as 1.
  EXPECT_EQ(SendRecord(WM_ZM_ASK_SETTINGS_PASSWORD, request), 487);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(host_.calls, std::vector<std::u16string>{u"password 406 1 0"});
  TrayPasswordRequest noCell{nullptr, 406, 1, 1};
  // With nowhere to write the answer the question is not asked at all, which the unchanged number
  // of calls confirms.
  EXPECT_EQ(SendRecord(WM_ZM_ASK_SETTINGS_PASSWORD, noCell), 0);
  EXPECT_EQ(Send(WM_ZM_ASK_SETTINGS_PASSWORD, 0, 0), 0);
  EXPECT_EQ(host_.calls.size(), 1u);
}

TEST_F(TrayPrivateMessagesTest, TheConsentQuestionTheViewerAndUiExtensionEventsReachTheProgram) {
  StandInRecord consent{};
  host_.consentAnswer = 87;
  // Unlike other records a null one is passed on here, and its answer is whatever the host
  // returns.
  EXPECT_EQ(Send(WM_ZM_ASK_CONSENT, 0, 0), 87) << "the desktop call decides about a missing request";
  host_.consentAnswer = 0;
  EXPECT_EQ(SendRecord(WM_ZM_ASK_CONSENT, consent), 0);
  host_.viewerAnswer = 5;
  EXPECT_EQ(Send(WM_ZM_START_ASSISTANCE_VIEWER, 0, 0), 5);
  StandInRecord event{};
  struct Poller final : ZmPopupEventHandler {
    void OnClosed(int) override {}
  } poller;
  // Takes two addresses, the event in wParam and its handler in lParam. If either is missing the
  // answer is -1 and the host is not called.
  EXPECT_EQ(Send(WM_ZM_UI_EXTENSION_EVENT, reinterpret_cast<WPARAM>(&event), reinterpret_cast<LPARAM>(&poller)), 0);
  EXPECT_EQ(Send(WM_ZM_UI_EXTENSION_EVENT, 0, reinterpret_cast<LPARAM>(&poller)), -1);
  EXPECT_EQ(Send(WM_ZM_UI_EXTENSION_EVENT, reinterpret_cast<WPARAM>(&event), 0), -1);
  EXPECT_EQ(host_.calls,
            (std::vector<std::u16string>{u"consent without a request", u"consent", u"viewer", u"ui extension event"}));
}

TEST_F(TrayPrivateMessagesTest, ProgramRecordsOfAnotherProcessAreRefused) {
  constexpr DWORD kOtherProcess = 31337;
  const char16_t command[] = u"load_page:page_scan";
  int32_t answer = 0;
  TrayPasswordRequest password{&answer, 406, 1, 0};
  StandInRecord consent{};
  StandInRecord event{};
  struct Poller final : ZmPopupEventHandler {
    void OnClosed(int) override {}
  } poller;
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT refused;
  };
  const Case cases[] = {
      {WM_ZM_RUN_COMMAND_TEXT, 0, reinterpret_cast<LPARAM>(command), 0},
      {WM_ZM_ASK_SETTINGS_PASSWORD, 0, reinterpret_cast<LPARAM>(&password), 0},
      {WM_ZM_ASK_CONSENT, 0, reinterpret_cast<LPARAM>(&consent), -1},
      {WM_ZM_UI_EXTENSION_EVENT, reinterpret_cast<WPARAM>(&event), reinterpret_cast<LPARAM>(&poller), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(SendFromThread(c.message, c.lParam, kOtherProcess, c.wParam), c.refused);
    // Sent again from a thread of this process. The lists below hold one line per message, so the
    // line comes from this call and the refused one added none.
    SendFromThread(c.message, c.lParam, 0, c.wParam);
  }
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"command load_page:page_scan on none"})
      << "only the engine thread's command ran";
  EXPECT_EQ(host_.calls, (std::vector<std::u16string>{u"password 406 1 0", u"consent", u"ui extension event"}));
}

TEST_F(TrayPrivateMessagesTest, AnotherProcessAsksForTheNagScreenAsAPopupRequest) {
  // The tag alone makes the request; it carries neither data nor a sender window.
  COPYDATASTRUCT data{0x10203045, 0, nullptr};
  EXPECT_EQ(Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
  ASSERT_EQ(host_.popups.size(), 1u);
  const auto& shown = dynamic_cast<const ZmRemoteContentDialogParams&>(*host_.popups[0]);
  EXPECT_EQ(shown.url.Str(), u"IDR_HTM_DIALOG_NAG_SCREEN");
  EXPECT_EQ(shown.elementId, 86);
  EXPECT_EQ(shown.deferrable, 0);
  // The popup is handed over hidden.
  EXPECT_EQ(shown.visible, 0) << "out of sight until its content came";
}

// The refresh after the engine's language changed, with the simulated engine's setting.
class LanguageRefreshTest : public TrayPrivateMessagesTest {
 protected:
  // Clears the records after the test has changed its settings, so what remains comes from the
  // refresh.
  void Refresh() {
    host_.calls.clear();
    engine_.ClearJournal();
    Send(WM_ZM_RELOAD_ENGINE_LANGUAGE, 0, 0);
  }
  // Reads the engine's setting back, because a failed load changes it as well.
  int32_t EngineLanguage() {
    int32_t language = 0;
    EXPECT_EQ(engine_.Core().GetPropertyInt(u"zemrocfg://zemro5/Languages/Engine", &language), 0u);
    return language;
  }
};

TEST_F(LanguageRefreshTest, TheInterfaceFollowsTheEnginesLanguageOrGoesBack) {
  struct Case {
    int32_t engine;
    bool loads;
    std::vector<std::u16string> calls;
    int32_t uiAfter;
    int32_t engineAfter;
  };
  // Equal languages load nothing. A successful load moves the interface to 1031; a failed one
  // leaves it at 1033 and sets the engine's setting back to 1033 too, so the two agree in every
  // case.
  const Case cases[] = {{1033, true, {u"product state"}, 1033, 1033},
                        {1031, true, {u"product state", u"load language 1031"}, 1031, 1031},
                        {1031, false, {u"product state", u"load language 1031"}, 1033, 1033}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    // Set anew because an earlier case may have left the interface at 1031.
    host_.uiLanguage = 1033;
    host_.languageLoads = c.loads;
    SetCore(u"zemrocfg://zemro5/Languages/Engine", c.engine);
    Refresh();
    EXPECT_EQ(host_.calls, c.calls);
    EXPECT_EQ(host_.uiLanguage, c.uiAfter);
    EXPECT_EQ(EngineLanguage(), c.engineAfter);
    EXPECT_NE(engine_.Journal().find("ReloadLanguage"), std::string::npos);
  }
}

TEST_F(LanguageRefreshTest, TheMainWindowReloadsNowWhenShownElseAtItsNextShow) {
  struct Case {
    MainWindowState state;
    std::vector<std::u16string> calls;
  };
  const Case cases[] = {{MainWindowState::kNone, {u"product state"}},
                        {MainWindowState::kHidden, {u"product state", u"reload at next show"}},
                        {MainWindowState::kVisible, {u"product state", u"reload now"}}};
  // The same as the interface's language, so no language is loaded and just the reload lines
  // differ between the cases.
  SetCore(u"zemrocfg://zemro5/Languages/Engine", 1033);
  for (const Case& c : cases) {
    host_.mainWindow = c.state;
    Refresh();
    EXPECT_EQ(host_.calls, c.calls);
  }
}

TEST_F(LanguageRefreshTest, TheIconSettingsAreAppliedAgain) {
  // The icon must be showing first, or finding it hidden at the end would prove nothing.
  tray_.ShowIcon();
  ASSERT_FALSE(tray_.IsIconHidden());
  SetCore(u"zemrocfg://zemro5/ZMVX/ShowTaskbarIcon", 0);
  Refresh();
  EXPECT_TRUE(tray_.IsIconHidden());
}

// An engine thread sends or posts its request to the tray window; one that calls a handler itself would run a
// dialog off the user-interface thread, and a debug build stops it there. The requests need only their host: the
// death test's child runs the test again from its start, and a machine prefix made there would outlive it.
TEST(TrayDialogRequestsDeathTest, AHandlerCalledOnAnEngineThreadEndsTheProgram) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is a debug build's";
#endif
  // In this style the child process starts afresh and does not continue as a copy of a process
  // that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Marks the test's own thread as the user-interface thread, which makes the thread started below
  // a foreign one to the check.
  const crt::UiThreadScope uiThread;
  RecordingRequestHost host;
  TrayDialogRequests requests(host);
  const auto callFromEngineThread = [&] {
    // Calls the handler directly, going round the tray window that would have moved the work to
    // the right thread.
    std::thread engineThread([&] { requests.RunScreenSaverSettings(); });
    engineThread.join();
  };
  EXPECT_DEATH(callFromEngineThread(), "RunScreenSaverSettings called off the user-interface thread");
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
