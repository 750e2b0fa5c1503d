/*
 * Drives the application's popup host both directly and through a popup manager, and checks what a
 * request's handler is told when a popup is dropped or a remote content dialog ends. Silent mode
 * comes from an engine setting and full screen from the shell's notification state, so each test
 * sets these before it sends a request. Handlers write down their reports, and the tracking log
 * shows whether the drop was recorded before the handler heard of it. Dialogs never wait for a
 * user: a hook ends them or sends them a timer message while they initialise.
 */
#include "app/object/AppPopupHost.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/testing/TrackedEntries.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/Taskbar.h"
#include "suite/settings/Settings.h"
#include "win32/Messages.h"

namespace {

// Setting that the tests write to switch silent mode on and off; it can be written once the engine
// is connected.
constexpr char16_t kSilentModeState[] = u"zemrocfg://enginesim/State/SilentMode";
constexpr char16_t kSuppressedText[] = u"/popup/popup_suppressed - silent mode or full screen";

// Notes every report, and whether the tracking entry was already queued when the closing report came.
class ReportingHandler final : public ZmPopupEventHandler {
 public:
  explicit ReportingHandler(htmlui::testing::TrackedEntries& tracked) : tracked_(tracked) {}

  // Noted as well, so that a result nobody expected breaks the exact comparison of the report
  // list.
  void OnResult(const ZmPopupResult&, int) override { reports.push_back("result"); }
  // Taking the entry here, inside the callback, proves the order: if tracking came after closing,
  // the queue would still be empty and the flag would stay false. It also removes the entry, so
  // whatever is left afterwards must be a second one. A second closing report would overwrite the
  // flag.
  void OnClosed(int reason) override {
    reports.push_back("closed " + std::to_string(reason));
    const std::optional<kdw::ui::logs::LogEntry> entry = tracked_.TakeEntry();
    trackedBeforeClosing = entry.has_value() && entry->text == kSuppressedText && entry->kind == 0;
  }

  std::vector<std::string> reports;
  bool trackedBeforeClosing = false;

 private:
  htmlui::testing::TrackedEntries& tracked_;
};

// The application's host behind a popup manager of the test's own, with the tracking loggers listening.
class AppPopupHostTest : public apptest::Zm5_AppTest {
 protected:
  // The manager gets its host before any test body runs; the tests rely on both being ready.
  AppPopupHostTest() {
    LoadCommonModule();
    manager_.SetHost(&host_);
  }
  // The notification state is set through a free function and would outlast the fixture, so it is
  // put back for the tests that follow.
  ~AppPopupHostTest() override { shell::SetUserNotificationState(QUNS_ACCEPTS_NOTIFICATIONS); }

  static ZmPopupMessageParams Message(int32_t deferrable) {
    ZmPopupMessageParams request;
    request.text = u"sample";
    request.messageType = 0;
    request.deferrable = deferrable;
    return request;
  }

  // Empties the log, so that an entry from an earlier step cannot be mistaken for the one under
  // test.
  void ForgetTrackedEntries() { tracked_.TakeAll(); }

  // The request keeps a bare pointer to the handler, so the handler has to live until the dialog
  // has ended.
  static ZmRemoteContentDialogParams RemoteContent(ZmPopupEventHandler* handler) {
    ZmRemoteContentDialogParams request;
    request.url = u"IDR_HTM_DIALOG_NAG_SCREEN";
    request.elementId = 15;
    request.eventHandler = handler;
    return request;
  }

  // Declared before the manager, which keeps a pointer to it: members are destroyed in reverse
  // order, so the manager goes first and never holds a dead host.
  AppPopupHost host_{*app_, *app_};
  ZmPopupManager manager_{GetPlainPopupFactory()};
  htmlui::testing::TrackedEntries tracked_{app_->GetLoggers()};
};

// The values 2 and -1 are there to rule out a plain non-zero test: both would count as true, yet
// neither means silent mode. Without an engine the answer is false.
TEST_F(AppPopupHostTest, OnlyAnEngineAnsweringExactlyOneIsInSilentMode) {
  EXPECT_FALSE(host_.IsSilentMode()) << "without the engine";
  ASSERT_TRUE(app_->ConnectEngine());
  struct Row {
    int32_t engine;
    bool silent;
  };
  for (const Row row : {Row{0, false}, Row{1, true}, Row{2, false}, Row{-1, false}}) {
    // One host is asked after each change, so an answer remembered from the row before would fail
    // here.
    ASSERT_EQ(kdw::settings::SetProperty(kSilentModeState, row.engine), 0u);
    EXPECT_EQ(host_.IsSilentMode(), row.silent) << row.engine;
  }
}

// The same host gives both answers, first in the default state and then after the shell reports a
// presentation, so the state is read at the time of the call.
TEST_F(AppPopupHostTest, FullScreenIsTheProgramsDetectorsAnswer) {
  EXPECT_FALSE(host_.IsPresentationOrFullscreen());
  shell::SetUserNotificationState(QUNS_PRESENTATION_MODE);
  EXPECT_TRUE(host_.IsPresentationOrFullscreen());
}

TEST_F(AppPopupHostTest, ARequestDroppedInSilentModeOrFullScreenIsTrackedThenClosedOnceWithOne) {
  ASSERT_TRUE(app_->ConnectEngine());
  struct Row {
    const char* name;
    int32_t silentMode;
    QUERY_USER_NOTIFICATION_STATE shell;
    int32_t deferrable;
  };
  // Each row has a single cause: the silent rows leave the shell accepting notifications, and the
  // full screen rows set silent mode to 0. Both causes are tried with a deferrable and a
  // non-deferrable request.
  const Row rows[] = {
      {"silent, shown at once otherwise", 1, QUNS_ACCEPTS_NOTIFICATIONS, 0},
      {"silent, deferrable", 1, QUNS_ACCEPTS_NOTIFICATIONS, 1},
      {"full screen", 0, QUNS_RUNNING_D3D_FULL_SCREEN, 0},
      {"presentation, deferrable", 0, QUNS_PRESENTATION_MODE, 1},
  };
  for (const Row& row : rows) {
    ForgetTrackedEntries();
    ASSERT_EQ(kdw::settings::SetProperty(kSilentModeState, row.silentMode), 0u);
    shell::SetUserNotificationState(row.shell);
    // Made anew for each row, so "closed 1" must come from this request and not from the one
    // before.
    ReportingHandler handler(tracked_);
    ZmPopupMessageParams request = Message(row.deferrable);
    request.eventHandler = &handler;
    manager_.ShowOrQueue(request);
    EXPECT_EQ(handler.reports, std::vector<std::string>{"closed 1"}) << row.name;
    EXPECT_TRUE(handler.trackedBeforeClosing) << row.name;
    // A deferrable request is dropped like the others and not kept for later.
    EXPECT_EQ(manager_.QueuedCount(), 0u) << row.name;
    EXPECT_EQ(manager_.PopupCount(), 0u) << row.name;
    // The handler has already taken one entry, so an empty log here means exactly one was written.
    EXPECT_FALSE(tracked_.TakeEntry().has_value()) << row.name << ": tracked once";
  }
}

TEST_F(AppPopupHostTest, TheRequestAddressIsTheElementsOnceTheEngineIsThere) {
  // Starts with a known text to show that a failed call leaves the caller's string as it was.
  CString address(u"untouched");
  EXPECT_FALSE(host_.BuildRequestUrl(15, address));
  EXPECT_EQ(address.Str(), u"untouched");
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_TRUE(host_.BuildRequestUrl(15, address));
  std::u16string expected;
  ASSERT_EQ(BuildIpmRequestUrl(expected, 15), 0);
  EXPECT_EQ(address.Str(), expected);
}

TEST_F(AppPopupHostTest, ADialogThatTimesOutIsTheOnlyOneToReport) {
  ASSERT_TRUE(app_->ConnectEngine());
  std::vector<std::u16string> shown;
  // Runs while the dialog initialises. SendMessage returns after the timer message has been
  // handled, so the timeout happens at once without any real waiting. The cast to a reference
  // throws if another kind of dialog was opened.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    const auto& remote = dynamic_cast<ZmHtm_DlgRemoteContent&>(dialog);
    shown.push_back(remote.ContentUrl().Str());
    dialog.SendMessage(WM_TIMER, kRemoteContentTimer, 0);
  });
  ReportingHandler handler(tracked_);
  ZmRemoteContentDialogParams request = RemoteContent(&handler);
  request.urlSuffix = u"&p_test=1";
  manager_.ShowRemoteContentDialog(request);
  std::u16string address;
  ASSERT_EQ(BuildIpmRequestUrl(address, 15), 0);
  // The suffix follows the element's address directly; it brings its own "&", so nothing is put
  // between the two.
  EXPECT_EQ(shown, std::vector<std::u16string>{address + u"&p_test=1"});
  // A single entry shows that the dialog and the manager do not both report the same timeout.
  EXPECT_EQ(handler.reports, std::vector<std::string>{"closed 2"});
  EXPECT_EQ(request.noResult, 1);
  EXPECT_EQ(request.resultDelivered, 0);
}

TEST_F(AppPopupHostTest, ADialogClosedBeforeItsContentCameIsReportedByTheManagerOnce) {
  ASSERT_TRUE(app_->ConnectEngine());
  // Ends the dialog before any content or timer arrives, so the dialog has had no occasion to
  // report and the handler's one report is left to the manager.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  ReportingHandler handler(tracked_);
  ZmRemoteContentDialogParams request = RemoteContent(&handler);
  manager_.ShowRemoteContentDialog(request);
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(handler.reports, std::vector<std::string>{"closed 2"});
  EXPECT_EQ(request.noResult, 1);
}

// Reason 1 sets this apart from a dialog that ran and was closed early, which reports 2. Both
// leave noResult at 1, so the flag alone does not tell them apart.
TEST_F(AppPopupHostTest, ADialogAnsweringItCouldNotRunTellsItsHandlerOneOnlyOnce) {
  ASSERT_TRUE(app_->ConnectEngine());
  // DoModal's answer when the dialog's window could not be made.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(-1); });
  ReportingHandler handler(tracked_);
  ZmRemoteContentDialogParams request = RemoteContent(&handler);
  manager_.ShowRemoteContentDialog(request);
  EXPECT_EQ(handler.reports, std::vector<std::string>{"closed 1"});
  EXPECT_EQ(request.noResult, 1);
}

}  // namespace
