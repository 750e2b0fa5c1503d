// The reset-settings dialog on a page of the test's own with a content frame, which the test answers: the content's
// address, the start of the action on the dialog's thread and its end on the page, the keys and closes held back
// while it runs, and the content's sizing.

#include "browsercleanup/BCUDlg_ResetSettings.h"

#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupFrameTest.h"
#include "browsercleanup/BrowserException.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/Input.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace bcutest {
namespace {

using browsercleanup::BCUDlg_ResetSettings;

// Not an http address: the engine leaves its load for the test to answer.
constexpr char16_t kContentUrl[] = u"ipm://content/reset";
// Answer and ContentBody find the frame by its class, so the class must stay. The caption lies
// outside the frame and belongs to the outer page.
constexpr char kOwnPage[] =
    "<html><body style='margin: 0'><div id='caption'>Reset</div><frame id='content' class='ipm_frame'></frame>"
    "</body></html>";

// The zero margin lets a test predict sizes: a block 140px high makes a body 140px high.
std::string Content(const std::string& body) { return "<html><body style='margin: 0'>" + body + "</body></html>"; }

// What the action was given, in order, from whichever thread ran it.
class ActionLog {
 public:
  void Add(const std::u16string& provider, uint32_t mask) {
    const std::lock_guard guard(lock_);
    calls_.push_back(crt::Utf16ToUtf8(provider) + "/" + std::to_string(mask));
  }
  // Returns a copy, so the caller compares it without holding the lock.
  std::vector<std::string> Calls() {
    const std::lock_guard guard(lock_);
    return calls_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

// The usual order in a test is Open, Answer to deliver the content, Call("StartCleanup") to start
// the action, AwaitActionEnd, and then States to read what the two pages show. Opening again
// replaces the previous dialog.
class BCUDlg_ResetSettingsTest : public BrowserCleanupFrameTest {
 protected:
  // The dialog goes first because its action may write to `actions_`, which is declared later and
  // would otherwise be destroyed before it. Messages still queued are then discarded so that they
  // cannot reach the next test.
  ~BCUDlg_ResetSettingsTest() override {
    dialog_.reset();
    win32::testing::DiscardPending();
  }

  // The dialog, shown modeless on the test's page; its content is not there yet.
  void Open(BCUDlg_ResetSettings::CleanupCallback callback, const JsonTree& result = {}, bool listProviders = false,
            const JsonTree& summary = {}) {
    dialog_ =
        std::make_unique<BCUDlg_ResetSettings>(result, summary, u"status_remove", listProviders, std::move(callback));
    // The page text is set before the page is created, and CreatePage gets an empty address, so
    // the dialog shows this markup.
    dialog_->SetHtmlText(kOwnPage);
    ASSERT_TRUE(dialog_->CreatePage(u"", BCUDlg_ResetSettings::kWindowFlags));
  }
  void OpenRecording() {
    Open([this](const std::u16string& provider, uint32_t mask) { actions_.Add(provider, mask); });
  }
  void Answer(const std::string& content) {
    htmlayout::dom::element frame = dialog_->GetRootElement().find_first(".ipm_frame");
    // The frame asks for the address first, so that an element is waiting for the data handed over
    // next.
    frame.request_data(kContentUrl);
    ASSERT_TRUE(HTMLayoutDataReady(dialog_->GetHwnd(), kContentUrl, reinterpret_cast<LPCBYTE>(content.data()),
                                   static_cast<DWORD>(content.size())));
    // Serves what the arrival of the content has queued, so callers see the page after that work.
    win32::testing::DispatchPending();
  }
  // The method's text answer, or "<none>"; `handled_` tells whether the dialog took the call.
  std::string Call(const char* method, const std::vector<std::u16string>& arguments) {
    std::vector<json::value> values;
    // Reserved up front so that no reallocation moves a value whose raw form is already in `raw`.
    // The values must also outlive the call that reads them.
    values.reserve(arguments.size());
    std::vector<VALUE> raw;
    for (const std::u16string& argument : arguments) {
      raw.push_back(values.emplace_back(argument).raw());
    }
    XCALL_PARAMS call;
    call.method_name = method;
    call.argc = static_cast<UINT>(raw.size());
    call.argv = raw.data();
    handled_ = dialog_->handle_scripting_call(dialog_->GetRootElement(), call) != FALSE;
    // The answer is taken over before the raw return value is cleared.
    const json::value answer = json::value::from(call.retval);
    ValueClear(&call.retval);
    return answer.is_string() ? crt::Utf16ToUtf8(answer.get_string()) : "<none>";
  }
  // Serves the window's messages until the action's end has arrived.
  void AwaitActionEnd() const {
    // The end of the action reaches the dialog through the message queue, so a wait that did not
    // dispatch would never finish. There is no time limit: an action that never returns hangs the
    // test.
    while (dialog_->IsActionRunning()) {
      win32::testing::DispatchPending();
      std::this_thread::yield();
    }
  }
  // The first body in document order is the outer page's.
  htmlayout::dom::element MainBody() const { return dialog_->GetRootElement().find_first("body"); }
  // The search starts inside the frame, so it finds the content's body, which exists only after
  // Answer.
  htmlayout::dom::element ContentBody() const {
    return dialog_->GetRootElement().find_first(".ipm_frame").find_first("body");
  }
  static std::u16string AttributeOf(const htmlayout::dom::element& element, const char* name) {
    return pagetest::AttributeOf(element, name);
  }
  // "<main state>|<content state>|<content error>".
  std::u16string States() const {
    // Right after a start this reads "loading|loading|<absent>", and after service error 5003
    // "loading|error|5003".
    return AttributeOf(MainBody(), "state") + u"|" + AttributeOf(ContentBody(), "state") + u"|" +
           AttributeOf(ContentBody(), "error");
  }
  // A closed dialog may have no window left, so visibility is asked only when there is a handle.
  bool IsShown() const { return dialog_->GetSafeHwnd() != nullptr && dialog_->IsWindowVisible(); }

  // A pointer lets a test open several dialogs in turn or destroy one at a chosen moment.
  std::unique_ptr<BCUDlg_ResetSettings> dialog_;
  ActionLog actions_;
  bool handled_ = false;
};

TEST_F(BCUDlg_ResetSettingsTest, TheWindowShowsTheApplicationsIcons) {
  // The two values only have to differ: the test checks that each comes back for its own size.
  const HICON big = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1B16));
  const HICON small = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x5A11));
  dialog_ = std::make_unique<BCUDlg_ResetSettings>(JsonTree(), JsonTree(), u"status_remove", false, nullptr);
  // Set while there is no window yet, so the test also covers that the icons are kept until the
  // window is created.
  dialog_->SetWindowIcons(big, small);
  dialog_->SetHtmlText(kOwnPage);
  ASSERT_TRUE(dialog_->CreatePage(u"", BCUDlg_ResetSettings::kWindowFlags));
  EXPECT_EQ(reinterpret_cast<HICON>(dialog_->SendMessage(WM_GETICON, ICON_BIG, 0)), big);
  EXPECT_EQ(reinterpret_cast<HICON>(dialog_->SendMessage(WM_GETICON, ICON_SMALL, 0)), small);
}

TEST_F(BCUDlg_ResetSettingsTest, TheContentsAddressCarriesTheProvidersTheTemplateThePartnerAndTheSummary) {
  JsonTree summary;
  summary.put(u"protector", u"1");
  // The summary's JSON text {"protector":"1"} and its closing line feed, percent-encoded: braces
  // become %7B and %7D, quotes %22 and the line feed %0A, while the colon stays.
  const std::string summaryText = "&p_bcldata=%7B%22protector%22:%221%22%7D%0A";
  JsonTree providers;
  JsonTree& named = providers.put_child(u"backenddata.searchProvider", JsonTree());
  named.push_back({u"a,b", JsonTree(u"x\"{y}\\")});
  named.push_back({u"c", JsonTree(u"d")});
  providers.put(u"backenddata.cmsTemplateID", u"t 1");
  struct Case {
    const char* what;
    JsonTree result;
    bool listProviders;
    std::string tail;
  };
  const Case cases[] = {
      {"no providers, no template", {}, true, "&p_spid=%7B%7D&p_templ=&p_oem=zemrobcl" + summaryText},
      {"providers listed", providers, true,
       "&p_spid=%7B%22a,b%22:%22x%5C%22%7By%7D%5C%5C%22,%22c%22:%22d%22%7D&p_templ=t%201&p_oem=zemrobcl" + summaryText},
      {"providers not asked for", providers, false, "&p_spid=%7B%7D&p_templ=t%201&p_oem=zemrobcl" + summaryText},
  };
  for (const Case& c : cases) {
    Open(nullptr, c.result, c.listProviders, summary);
    const std::string url = Call("InitIPMUrl", {u"190"});
    EXPECT_TRUE(handled_) << c.what;
    ASSERT_GE(url.size(), c.tail.size()) << c.what << ": " << url;
    // Only the end is compared, since the request address in front is not what this test checks.
    EXPECT_EQ(url.substr(url.size() - c.tail.size()), c.tail) << c.what << ": " << url;
    // The first match must lie where the tail begins, which also rules out an earlier copy of the
    // parameter.
    EXPECT_EQ(url.find("&p_spid="), url.size() - c.tail.size()) << c.what << ": the request address comes first";
  }
  EXPECT_EQ(Call("InitIPMUrl", {}), "<none>") << "without its element the call is the base dialog's";
}

TEST_F(BCUDlg_ResetSettingsTest, StartingRunsTheActionOnItsOwnThreadWithTheChosenProviderAndMask) {
  struct Case {
    std::vector<std::u16string> arguments;
    std::vector<std::string> calls;
    int32_t mask;
  };
  // The second argument is the mask, read from its leading digits: "6 elements" gives 6 and "x"
  // gives 0. When it is left out the mask is 3, and without any argument nothing starts.
  const Case cases[] = {
      {{}, {}, 0},
      {{u"p1"}, {"p1/3"}, 3},
      {{u"p1", u"1"}, {"p1/1"}, 1},
      {{u"p1", u"x"}, {"p1/0"}, 0},
      {{u"", u"6 elements"}, {"/6"}, 6},
  };
  for (const Case& c : cases) {
    ActionLog log;
    std::thread::id actionThread;
    Open([&](const std::u16string& provider, uint32_t mask) {
      actionThread = std::this_thread::get_id();
      log.Add(provider, mask);
    });
    Answer(Content("<p>Remove it?</p>"));
    const std::string what = c.arguments.empty() ? "no arguments" : crt::Utf16ToUtf8(c.arguments.back());
    EXPECT_EQ(Call("StartCleanup", c.arguments), "<none>") << what;
    EXPECT_TRUE(handled_) << what;
    EXPECT_EQ(dialog_->CleanupStarted(), !c.arguments.empty()) << what;
    // The call is taken but leaves no mark on either page, and there is no action to wait for.
    if (c.arguments.empty()) {
      EXPECT_EQ(States(), u"<absent>|<absent>|<absent>");
      continue;
    }
    // Not a race with a quick action: its end is shown only once messages are served, which begins
    // in AwaitActionEnd.
    EXPECT_EQ(States(), u"loading|loading|<absent>") << what;
    // The action writes to `log` and `actionThread`, so it must be over before they are read and
    // before this iteration destroys them.
    AwaitActionEnd();
    EXPECT_EQ(log.Calls(), c.calls) << what;
    // An id never set would pass here too; the check of the calls above proves that the action
    // ran.
    EXPECT_NE(actionThread, std::this_thread::get_id()) << what;
    EXPECT_EQ(dialog_->ElementsToReset(), c.mask) << what;
    EXPECT_EQ(dialog_->SearchProviderId(), c.arguments[0]) << what;
    EXPECT_EQ(States(), u"finished|finished|<absent>") << what;
    EXPECT_EQ(dialog_->ErrorCode(), 0u) << what;
  }
}

TEST_F(BCUDlg_ResetSettingsTest, AFailedActionShowsItsCodeInTheContentWhileThePageKeepsLoading) {
  struct Case {
    const char* what;
    BCUDlg_ResetSettings::CleanupCallback action;
    const char16_t* shown;
  };
  // A BrowserException passes its own code on, while any other exception and a missing callback
  // both end as 10020.
  const Case cases[] = {
      {"a service error", [](const std::u16string&, uint32_t) { throw browsercleanup::BrowserException(5003); },
       u"loading|error|5003"},
      {"any other failure", [](const std::u16string&, uint32_t) { throw std::runtime_error("gone"); },
       u"loading|error|10020"},
      {"no action at all", nullptr, u"loading|error|10020"},
  };
  for (const Case& c : cases) {
    Open(c.action);
    Answer(Content("<p>Remove it?</p>"));
    Call("StartCleanup", {u"p1"});
    AwaitActionEnd();
    EXPECT_EQ(States(), c.shown) << c.what;
    // The dialog's code and the decimal text in the content must agree.
    EXPECT_EQ(crt::FormatW(u"%u", dialog_->ErrorCode()), AttributeOf(ContentBody(), "error")) << c.what;
  }
}

TEST_F(BCUDlg_ResetSettingsTest, EscapeNeverClosesAndEveryCloseWaitsForTheRunningAction) {
  // Holds the action inside its callback until the test sets the promise, so the attempts to close
  // surely meet a running action. The future is shared because the callback must be copyable,
  // which a plain future is not.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  Open([released](const std::u16string&, uint32_t) { released.wait(); });
  Answer(Content("<button id='confirm'>Remove</button>"));
  // Each phase of the key has to be reported as handled, or the one let through could still close
  // the dialog.
  for (const UINT phase : {KEY_DOWN, KEY_UP, KEY_CHAR}) {
    KEY_PARAMS escape;
    escape.cmd = phase;
    escape.key_code = VK_ESCAPE;
    EXPECT_TRUE(dialog_->handle_key(MainBody(), escape)) << phase;
  }
  // The same key again, this time as a window message that takes the whole way through the engine.
  SendMessageW(dialog_->GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  win32::testing::DispatchPending();
  EXPECT_TRUE(IsShown()) << "before the action";

  Call("StartCleanup", {u"p1"});
  SendMessageW(dialog_->GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Escape, the page's two commands and the system menu's close are all tried while the action is
  // held. The commands count as handled although the window stays.
  ZmHtm_Command close(u"close");
  EXPECT_TRUE(dialog_->HandleHtmlCommand(close));
  ZmHtm_Command cancel(u"cancel");
  EXPECT_TRUE(dialog_->HandleHtmlCommand(cancel));
  SendMessageW(dialog_->GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  win32::testing::DispatchPending();
  EXPECT_TRUE(IsShown()) << "the action still runs";
  EXPECT_TRUE(dialog_->IsActionRunning());

  // Only now can the action return; its end then carries out the close asked for earlier.
  release.set_value();
  AwaitActionEnd();
  EXPECT_FALSE(IsShown()) << "the close held back is carried out";
  // The window is no longer shown, yet the dialog object still answers for its pages, so the final
  // states can be read.
  EXPECT_EQ(States(), u"finished|finished|<absent>");
}

// There is no expectation after the start: the test passes when the destruction returns and the
// last dispatch goes through without a crash.
TEST_F(BCUDlg_ResetSettingsTest, TheDialogGoesOnlyAfterItsThreadAndAResultForAWindowThatIsGoneIsDropped) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  Open([released, &entered](const std::u16string&, uint32_t) {
    entered.set_value();
    released.wait();
    throw browsercleanup::BrowserException(5003);
  });
  Answer(Content("<p>Remove it?</p>"));
  Call("StartCleanup", {u"p1"});
  // Waits until the callback has been entered, so the destruction meets an action under way and
  // not one still to begin.
  entered.get_future().wait();
  // The release comes from another thread because destroying the dialog blocks this one until the
  // action has ended.
  std::thread releaser([&release] { release.set_value(); });
  dialog_.reset();
  releaser.join();
  // Serves whatever the failed action may have left in the queue for the destroyed window.
  win32::testing::DispatchPending();
}

TEST_F(BCUDlg_ResetSettingsTest, TheContentIsMeasuredOutOfSightThenSizedToItsBodyAndShown) {
  OpenRecording();
  EXPECT_FALSE(dialog_->PageShown());
  EXPECT_EQ(AttributeOf(MainBody(), "action"), u"status_remove");
  Answer(Content("<div style='width: 320px; height: 140px'>Remove the add-on?</div>"));
  ASSERT_TRUE(dialog_->PageShown());
  const htmlayout::dom::element body = ContentBody();
  EXPECT_EQ(AttributeOf(body, "action"), u"status_remove");
  // The size is set on the content's document element, the body's parent and the frame's child,
  // and not on the body itself.
  const htmlayout::dom::element document = body.parent();
  ASSERT_EQ(document.parent(), dialog_->GetRootElement().find_first(".ipm_frame"));
  const char16_t* width = document.get_style_attribute("width");
  const char16_t* height = document.get_style_attribute("height");
  ASSERT_NE(width, nullptr);
  ASSERT_NE(height, nullptr);
  INT minimum = 0;
  INT maximum = 0;
  INT tall = 0;
  // Measures the body independently of the dialog, the height at the minimum width, to compare
  // with the styles the dialog has set.
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(body, &minimum, &maximum), HLDOM_OK);
  ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(body, minimum, &tall), HLDOM_OK);
  EXPECT_TRUE(std::u16string(width).ends_with(u"px")) << crt::Utf16ToUtf8(width);
  EXPECT_EQ(std::u16string(height), crt::FormatW(u"%dpx", tall));
  EXPECT_GT(minimum, 0);
  // The fixed block is 140px high and the body has no margin, so the exact height is known.
  EXPECT_EQ(std::u16string(height), u"140px");
  RECT placed{};
  dialog_->GetWindowRect(&placed);
  EXPECT_LT(placed.left, 100000) << "placed again once the content completed";
  // The window may be wider than its content but must not cut it off.
  EXPECT_GE(placed.right - placed.left, minimum);
  EXPECT_EQ(GetForegroundWindow(), dialog_->GetSafeHwnd());
}

TEST_F(BCUDlg_ResetSettingsTest, WithAScreenReaderTheContentsTextLeavesBecomeTextAndControlsAreSkipped) {
  for (const bool reader : {false, true}) {
    OpenRecording();
    // Set after the dialog was opened and before its content arrives: the second round opens with
    // the flag still false, so the dialog has to read it when the content completes.
    app_.screenReaderFlag = reader;
    Answer(
        Content("<div id='intro'>Remove it?</div><div><span id='name'>Add-on</span><span id='empty'></span></div>"
                "<button id='confirm'><span id='label'>Remove</span></button>"));
    const htmlayout::dom::element body = ContentBody();
    const std::u16string text = reader ? u"text" : u"<absent>";
    EXPECT_EQ(AttributeOf(body.find_first("#intro"), "role"), text) << reader;
    EXPECT_EQ(AttributeOf(body.find_first("#name"), "role"), text) << reader;
    // A leaf without text has nothing to read out and gets no role.
    EXPECT_EQ(AttributeOf(body.find_first("#empty"), "role"), u"<absent>") << reader;
    EXPECT_EQ(AttributeOf(body.find_first("#confirm"), "role"), u"<absent>") << reader;
    // The label is a leaf with text, but it lies inside a button, and whatever a control contains
    // is left alone.
    EXPECT_EQ(AttributeOf(body.find_first("#label"), "role"), u"<absent>") << reader;
  }
}

}  // namespace
}  // namespace bcutest
