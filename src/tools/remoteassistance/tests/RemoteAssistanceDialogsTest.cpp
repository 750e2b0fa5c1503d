// The request and provide dialogs run modally as the page runs them, driven by the messages the library's reports
// post; what the user sees is read from the dialog's page while it runs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteAssistanceTestSupport.h"
#include "hlengine/testing/TestInput.h"
#include "tools/remoteassistance/DialogProvide.h"
#include "tools/remoteassistance/DialogRequest.h"
#include "win32/VirtualKeys.h"

namespace remoteassistancetest {
namespace {

// The open dialog's element, null when no dialog of the kind is open.
htmlayout::dom::element InDialog(HWND dialog, const char16_t* id) {
  // The cast gives null for a window of another class, so callers get an invalid element instead
  // of a wrong one.
  auto* window = dynamic_cast<ZmHtm_Dialog*>(CWnd::FromHandlePermanent(dialog));
  return window != nullptr ? window->GetElementW(id) : htmlayout::dom::element();
}

// Only the attribute's presence counts; an empty value hides as well.
bool Hidden(const htmlayout::dom::element& element) { return element.get_attribute("hidden") != nullptr; }

// A test queues its steps first and then clicks the page's button. The click does not return while
// the modal dialog runs, so the steps are served by the dialog's own message loop, and what
// follows the click is checked after the dialog has ended.
class RemoteAssistanceDialogsTest : public RemoteAssistanceTest {
 protected:
  RemoteAssistanceDialogsTest() {
    InstallLibrary();
    Start();
    Open();
    // The journal is cleared last, so the tests count only calls made after the page was opened.
    Control<ZraClearJournal>(zra::kClearJournalExport)();
  }
  HWND Request() const { return assistance_->OpenRequestDialog(); }
  // The steps that follow run once the request dialog's page is complete.
  void WaitForRequest() {
    // The window can exist before its page has loaded, so an element of the page is awaited too.
    steps_.WaitFor([this] { return Request() != nullptr && InDialog(Request(), u"zra_status").is_valid(); });
  }
  void WaitForProvide() {
    steps_.WaitFor([this] { return Provide() != nullptr && InDialog(Provide(), u"zra_status").is_valid(); });
  }
  HWND Provide() const { return assistance_->OpenProvideDialog(); }
  // Sends the button's click event straight to the element, without mouse input.
  void Command(HWND dialog, const char16_t* button) { InDialog(dialog, button).send_event(BUTTON_CLICK); }

  Steps steps_;
};

// The window's height.
LONG HeightOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

// The first step looks at the waiting dialog and posts the ticket's arrival, and the second looks
// at the result and closes the dialog. `checked` proves that the second step ran; without it,
// expectations that were never reached would go unnoticed.
TEST_F(RemoteAssistanceDialogsTest, TheRequestShowsItsProgressUntilTheTicketArrivesThenTheTicket) {
  bool checked = false;
  LONG waitingHeight = 0;
  WaitForRequest();
  steps_.Post([&] {
    waitingHeight = HeightOf(Request());
    ASSERT_NE(Request(), nullptr);
    EXPECT_EQ(JournalCount("ZRADllRequestRemoteAssistance(notifier, 1, 0, 0) -> 0"), 1) << "started once complete";
    EXPECT_FALSE(Hidden(InDialog(Request(), u"zra_progress")));
    EXPECT_TRUE(Hidden(InDialog(Request(), u"zra_info")));
    // Starting to provide with this ticket gives the request dialog a ticket to show. The arrival
    // message carries none itself, as both its parameters are 0.
    ASSERT_TRUE(assistance_->StartProvide(u"ABCD-1234")) << "a ticket to show";
    // This is posted before the message that runs the next step, so the dialog has handled the
    // arrival by the time that step looks.
    PostMessageW(Request(), kRaTicketArrived, 0, 0);
  });
  steps_.Post([&] {
    EXPECT_TRUE(Hidden(InDialog(Request(), u"zra_progress")));
    EXPECT_FALSE(Hidden(InDialog(Request(), u"zra_info")));
    EXPECT_EQ(InDialog(Request(), u"zra_ticket").get_value().get_string(), u"ABCD-1234");
    EXPECT_GT(HeightOf(Request()), waitingHeight) << "the window grows to the ticket";
    checked = true;
    PostMessageW(Request(), kRaCloseDialog, 0, 0);
  });
  Click(u"ra_request");
  EXPECT_TRUE(checked);
  EXPECT_EQ(Request(), nullptr);
}

// Three appended entries give three "br" elements, and the element's plain text runs them together
// without separators. The log is read in a later step than the one that writes it.
TEST_F(RemoteAssistanceDialogsTest, AStatusLogOfSeveralLinesShowsAsLines) {
  std::vector<std::u16string> lines;
  WaitForRequest();
  steps_.Post([&] {
    assistance_->AppendStatus(u"one");
    assistance_->AppendStatus(u"two");
    assistance_->AppendStatus(u"three");
  });
  steps_.Post([&] {
    const htmlayout::dom::element status = InDialog(Request(), u"zra_status");
    EXPECT_EQ(status.find_all(u"br").size(), 3u);
    EXPECT_EQ(std::u16string(status.text()), u"onetwothree");
    PostMessageW(Request(), kRaCloseDialog, 0, 0);
  });
  Click(u"ra_request");
}

// The library's end is handled between the two steps, so the cancel button meets a session already
// over. An abort count of 0 shows that cancel then only closes the dialog.
TEST_F(RemoteAssistanceDialogsTest, CancelAfterTheLibrarysEndDoesNotEndTheSessionAgain) {
  WaitForRequest();
  steps_.Post([&] { PostMessageW(Request(), kRaSessionFinished, 1, 0); });
  steps_.Post([&] { Command(Request(), u"cancel"); });
  Click(u"ra_request");
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 0);
  EXPECT_TRUE(host_.controlDialogs.empty()) << "the remote control is not touched";
}

TEST_F(RemoteAssistanceDialogsTest, EscapeThenCloseEndsTheSessionOnce) {
  WaitForRequest();
  steps_.Post([&] {
    // SendMessageW returns only after Escape has been handled, so the close button is pressed
    // second, in the same step and before the loop takes another message. Two ways of closing must
    // still give a single abort.
    SendMessageW(Request(), WM_KEYDOWN, VK_ESCAPE, 0);
    Command(Request(), u"close");
  });
  Click(u"ra_request");
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 1);
  EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
}

TEST_F(RemoteAssistanceDialogsTest, ARefusedRequestLeavesTheDialogOpenAndTheButtonsEnabledAfterwards) {
  // The result must be set before the click, because the request is made while the click is being
  // handled. Here the non-zero result 4 stands for a refusal; InstallLibrary had set 0.
  Control<ZraSetResult>(zra::kSetResultExport)(zra::kRequestRemoteAssistanceExport, 4);
  bool open = false;
  WaitForRequest();
  steps_.Post([&] {
    // Recorded inside the step because the dialog is gone once the click returns.
    open = Request() != nullptr;
    EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
    Command(Request(), u"cancel");
  });
  Click(u"ra_request");
  EXPECT_TRUE(open);
  EXPECT_FALSE(Disabled(u"ra_request"));
}

// The two ticket fields reach the library joined by a hyphen: "AB12" and "CD34" become
// "AB12-CD34". The dialog is ended by the close message and not by a button, and no abort is
// expected on that path.
TEST_F(RemoteAssistanceDialogsTest, TheProvideDialogStartsWithTheTicketAndEndsWithZeroOnClose) {
  SetTicket(u"AB12", u"CD34");
  WaitForProvide();
  steps_.Post([&] {
    ASSERT_NE(Provide(), nullptr);
    EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kProviding);
    // Both messages are posted in one step and handled in this order, so the ticket's arrival is
    // processed while the dialog is still open.
    PostMessageW(Provide(), kRaTicketArrived, 0, 0);
    PostMessageW(Provide(), kRaCloseDialog, 0, 0);
  });
  Click(u"ra_provide");
  EXPECT_EQ(JournalCount("ZRADllProvideRemoteAssistance(\"AB12-CD34\", notifier, 0) -> 0"), 1);
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 0);
  EXPECT_EQ(Provide(), nullptr);
}

// The dialogs are only constructed and never run, so the values checked are those they have before
// a window exists.
TEST_F(RemoteAssistanceDialogsTest, BothDialogsAreFramelessAndTheProvideDialogTakesKeys) {
  DialogRequest request(*assistance_);
  DialogProvide provide(*assistance_);
  EXPECT_EQ(request.WindowFlags(), 0x83u);
  EXPECT_EQ(provide.WindowFlags(), 0x83u);
  EXPECT_FALSE(request.finished);
  EXPECT_EQ(provide.subscribed_to, 0x306u);
}

}  // namespace
}  // namespace remoteassistancetest
