/*
 * Opens the reboot reminder, the remote control dialog and the alert on their real pages and
 * checks size, flags, results and stored fields. Modal dialogs need no user: a wrapper posts a
 * button click once the page is complete, and DoModal returns what that button means. The fixture
 * loads the packed pages and gives the application an in-memory store of UI values, where a test
 * can plant a remembered window size.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "app/dialogs/ZmDlg_RebootReminder.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr char16_t kRebootPage[] = u"IDR_HTM_DIALOG_REBOOT_REMINDER";
constexpr char16_t kRemoteControlPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL";
constexpr char16_t kAlertPage[] = u"IDR_HTM_DIALOG_ALERT_VIR_FOUND";
// Far larger than any of the pages.
constexpr RECT kSavedRect{10, 20, 1210, 920};

// Clicks a button of the page once it is complete, so a modal run ends by itself.
template <typename Dialog>
class ClickedWhenShown : public Dialog {
 public:
  using Dialog::Dialog;

  // The dialog's own handler runs first, so the elements are looked up on a page it has finished
  // preparing. Missing ones are collected rather than reported here, and the test checks the list
  // after the run.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = Dialog::OnDocumentComplete(uid);
    for (const char16_t* id : elementsToFind) {
      if (!this->GetElementW(id).is_valid()) {
        missing.push_back(id);
      }
    }
    // Posted, not sent, so the click is handled after this handler has returned and the dialog is
    // not closed from inside its own page loading.
    this->GetElementW(button).post_event(BUTTON_CLICK);
    return answer;
  }

  const char16_t* button = u"close";
  std::vector<const char16_t*> elementsToFind;
  std::vector<const char16_t*> missing;
};

// The program's own pages from the common module the build packed, for an application that keeps its named
// UI values in memory.
class NotificationDialogsTest : public ::testing::Test {
 protected:
  NotificationDialogsTest() {
    // The module has to be in the prefix's program folder first, because it is then loaded by its
    // bare file name.
    std::filesystem::copy_file(ZM_COMMON_MODULE, prefix_.ProgramFolder() / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    app_.uiValues.emplace();
  }
  ~NotificationDialogsTest() override {
    htmlui::ResourceModules().common.Free();
    // Drops window messages still waiting, so that none reaches the next test.
    win32::testing::DiscardPending();
  }

  void SaveRect(std::u16string_view page) {
    const int32_t values[4] = {kSavedRect.left, kSavedRect.top, kSavedRect.right, kSavedRect.bottom};
    // The name is built from the page without its first 8 characters, IDR_HTM_, so the reminder's
    // page gives rect_v8_DIALOG_REBOOT_REMINDER. The value is the four edges as 32-bit integers.
    app_.SaveUiValue((u"rect_v8_" + std::u16string(page.substr(8))).c_str(), values, sizeof(values));
  }
  static bool HasSavedSize(const CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    // One matching side is enough, 1200 wide or 900 high, so a dialog that restored only its width
    // or only its height is caught as well.
    return rect.right - rect.left == kSavedRect.right - kSavedRect.left ||
           rect.bottom - rect.top == kSavedRect.bottom - kSavedRect.top;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  apptest::ContextApp app_;
};

TEST_F(NotificationDialogsTest, NotificationDialogsNeverOpenAtARememberedSize) {
  const std::string markup =
      "<html><body><p>A threat was blocked.</p><button id=ok zm_command=ok>OK</button>"
      "</body></html>";
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ZmHtm_DlgTopmost>()> make;
    const char16_t* page;
    bool ownMarkup;
    bool savedSize;
  };
  // The last row is the control: it asks for the saved width and height and must get them. Without
  // it, the other rows would also pass if the saved rectangle were never found.
  const Case cases[] = {
      {"reboot reminder", [] { return std::make_unique<ZmDlg_RebootReminder>(); }, kRebootPage, false, false},
      {"remote control",
       [] { return std::make_unique<ZmDlg_ControlRemoteComputer>(0, 0, u"WS-01", u"Starting a remote control"); },
       kRemoteControlPage, false, false},
      {"alert", [this] { return std::make_unique<ZmDlg_Alert>(app_, 0, nullptr, nullptr); }, kAlertPage, true, false},
      {"a topmost dialog that keeps sizes",
       [] {
         auto dialog = std::make_unique<ZmHtm_DlgTopmost>();
         dialog->placementFlags |= kPlaceSavedWidth | kPlaceSavedHeight;
         return dialog;
       },
       kAlertPage, true, true},
  };
  for (const Case& c : cases) {
    // Stored before the page is created, since that is when a remembered size would be applied.
    SaveRect(c.page);
    std::unique_ptr<ZmHtm_DlgTopmost> dialog = c.make();
    if (c.ownMarkup) {
      dialog->SetHtmlText(markup);
    }
    ASSERT_TRUE(dialog->CreatePage(c.page, kTopmostDialogFlags)) << c.what;
    EXPECT_EQ(HasSavedSize(*dialog), c.savedSize) << c.what;
    EXPECT_NE(dialog->GetExStyle() & WS_EX_TOPMOST, 0u) << c.what;
  }
}

TEST_F(NotificationDialogsTest, TheRebootReminderRunsModallyOnItsPage) {
  ClickedWhenShown<ZmDlg_RebootReminder> reminder;
  reminder.elementsToFind = {u"options", u"restartnow", u"postpone", u"close"};
  EXPECT_EQ(reminder.DoModal(), IDCANCEL);
  EXPECT_TRUE(reminder.missing.empty());
  EXPECT_EQ(reminder.WindowFlags(), kTopmostDialogFlags);
  EXPECT_EQ(reminder.postponeChoice, 4) << "closing reminds again in a day";
}

// The reminder with the page's delay choice set before the button is clicked.
class ReminderWithChoice : public ClickedWhenShown<ZmDlg_RebootReminder> {
 public:
  LRESULT OnDocumentComplete(UINT uid) override {
    // Set before the wrapper posts its click, so the button's handler finds the choice already on
    // the page.
    if (choice) {
      GetElementW(u"options").set_value(*choice);
    }
    return ClickedWhenShown<ZmDlg_RebootReminder>::OnDocumentComplete(uid);
  }
  std::optional<json::value> choice;
};

TEST_F(NotificationDialogsTest, TheRebootReminderEndsAsItsButtonsSay) {
  struct Row {
    const char16_t* button;
    std::optional<json::value> choice;
    INT_PTR result;
    int32_t postponeChoice;
  };
  // Restarting ends with 6, the value of IDYES, and leaves the delay at 0. Postponing ends with 2,
  // IDCANCEL, and takes the page's choice, or 4 when none was made. Closing takes 4 whatever the
  // page says, as the row with choice 0 shows.
  const Row rows[] = {
      {u"restartnow", std::nullopt, 6, 0},
      {u"postpone", json::value(std::u16string_view(u"6")), 2, 6},
      {u"postpone", json::value(std::u16string_view(u"1")), 2, 1},
      {u"postpone", std::nullopt, 2, 4},
      {u"close", json::value(std::u16string_view(u"0")), 2, 4},
  };
  for (const Row& row : rows) {
    ReminderWithChoice reminder;
    reminder.button = row.button;
    reminder.choice = row.choice;
    EXPECT_EQ(reminder.DoModal(), row.result) << crt::Utf16ToUtf8(row.button);
    EXPECT_EQ(reminder.postponeChoice, row.postponeChoice) << crt::Utf16ToUtf8(row.button);
  }
}

TEST(RebootPostponeChoiceTest, AChoiceThatIsNoIndexOfTheDelaysIsOneDay) {
  struct Row {
    json::value value;
    int32_t choice;
  };
  // Numbers and numeric texts are both accepted, but the whole text must be a number, so 2a is
  // refused. Out-of-range values such as 9 and -1, an empty value and a text too large for 32 bits
  // all fall back to 4.
  const Row rows[] = {
      {json::value(3), 3},
      {json::value(9), 4},
      {json::value(-1), 4},
      {json::value(std::u16string_view(u"6")), 6},
      {json::value(std::u16string_view(u"x")), 4},
      {json::value(std::u16string_view(u"2a")), 4},
      {json::value(std::u16string_view(u"")), 4},
      {json::value(std::u16string_view(u"99999999999")), 4},
      {json::value(), 4},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RebootPostponeChoice(row.value), row.choice) << crt::Utf16ToUtf8(row.value.get_string());
  }
}

TEST_F(NotificationDialogsTest, TheRemoteControlDialogShowsItsStateAndEndsAsItsButtonsSay) {
  struct Row {
    BYTE tryLater;
    BYTE finished;
    const char16_t* button;
    INT_PTR result;
  };
  // The results are the standard ids IDOK (1), IDCANCEL (2) and IDCLOSE (8). Closing has an answer
  // of its own here, unlike in the reboot reminder, where it ends as IDCANCEL.
  const Row rows[] = {{0, 1, u"ok", 1}, {1, 0, u"cancel", 2}, {1, 0, u"close", 8}, {0, 1, u"close", 8}};
  for (const Row& row : rows) {
    ClickedWhenShown<ZmDlg_ControlRemoteComputer> dialog(row.tryLater, row.finished, u"WS-07", u"Connected");
    dialog.button = row.button;
    EXPECT_EQ(dialog.DoModal(), row.result) << crt::Utf16ToUtf8(row.button);
  }
  ZmDlg_ControlRemoteComputer finished(0, 1, u"WS-02", u"Session ended");
  ASSERT_TRUE(finished.CreateModeless());
  // A null attribute means that the element is shown. A finished session offers only ok; a running
  // one that may be tried later offers cancel and try_later instead.
  EXPECT_EQ(finished.GetElementW(u"ok").get_attribute("hidden"), nullptr);
  EXPECT_NE(finished.GetElementW(u"cancel").get_attribute("hidden"), nullptr);
  EXPECT_NE(finished.GetElementW(u"try_later").get_attribute("hidden"), nullptr);
  EXPECT_EQ(std::u16string(finished.GetElementW(u"workstation").text()), u"WS-02");
  ZmDlg_ControlRemoteComputer running(1, 0, u"WS-03", u"Connecting");
  ASSERT_TRUE(running.CreateModeless());
  EXPECT_NE(running.GetElementW(u"ok").get_attribute("hidden"), nullptr);
  EXPECT_EQ(running.GetElementW(u"cancel").get_attribute("hidden"), nullptr);
  EXPECT_EQ(running.GetElementW(u"try_later").get_attribute("hidden"), nullptr);
}

TEST_F(NotificationDialogsTest, TheRemoteControlDialogRunsModallyOrModelessOnItsPage) {
  ClickedWhenShown<ZmDlg_ControlRemoteComputer> modal(1, 0, u"WS-01", u"Connection was denied");
  // In this state the ok button is hidden, yet the click still ends the dialog with IDOK because
  // the event is posted straight to the element.
  modal.button = u"ok";
  modal.elementsToFind = {u"state_process", u"workstation", u"try_later", u"ok", u"cancel", u"close"};
  EXPECT_EQ(modal.DoModal(), IDOK);
  EXPECT_TRUE(modal.missing.empty());
  EXPECT_EQ(modal.tryLaterAllowed, 1);
  EXPECT_EQ(modal.finished, 0);
  EXPECT_EQ(modal.stateText, u"Connection was denied");
  EXPECT_EQ(modal.workstationText, u"WS-01");

  ZmDlg_ControlRemoteComputer modeless(0, 1, u"WS-02", u"Connection timed out");
  ASSERT_TRUE(modeless.CreateModeless());
  // Only the modeless window is checked for the sizable flag on top of the usual topmost ones.
  EXPECT_EQ(modeless.WindowFlags(), kTopmostDialogFlags | kDialogSizable);
  EXPECT_TRUE(modeless.GetElementW(u"state_process").is_valid());
  EXPECT_NE(modeless.GetExStyle() & WS_EX_TOPMOST, 0u);
}

TEST_F(NotificationDialogsTest, TheRemoteControlDialogFreesItsLongTextsOnce) {
  // Both texts are too long for a string's internal buffer, so they sit on the heap and a leak or
  // double release could be noticed.
  const std::u16string workstation(200, u'w');
  const std::u16string state(300, u's');
  for (const bool withWindow : {false, true}) {
    auto* dialog = new ZmDlg_ControlRemoteComputer(1, 1, workstation, state);
    EXPECT_EQ(dialog->workstationText, workstation);
    EXPECT_EQ(dialog->stateText, state);
    if (withWindow) {
      ASSERT_TRUE(dialog->CreateModeless());
    }
    // Through the HTML part, as the window framework lets go of its windows.
    ZmHtm_Base* htmlPart = dialog;
    // Deleting through the base pointer has to reach the dialog's own destructor, both before any
    // window exists and with one open.
    delete htmlPart;
  }
}

TEST_F(NotificationDialogsTest, TheAlertsRecordIsTheCallersAndStartsUnanswered) {
  // The alert keeps the address of the caller's cell and not a copy, so the cell must live as long
  // as the alert. A null detail is kept as null.
  int answerCell = 5;
  const ZmDlg_Alert alert(app_, 4, &answerCell, nullptr);
  EXPECT_EQ(alert.kind, 4);
  EXPECT_EQ(alert.answer, &answerCell);
  EXPECT_EQ(alert.detail, nullptr);
  EXPECT_EQ(alert.WindowFlags(), kTopmostDialogFlags);
}

}  // namespace
