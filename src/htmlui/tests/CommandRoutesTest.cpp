/*
 * Runs commands against a real page window and checks where each one goes: the app, the main
 * window, a global behavior, a child window, the shell or the page itself. The fixture sets up
 * recorders at those places and a sequencer window that receives the step messages. Each route has
 * two results, the answer of Execute and the completion it reports, and the second decides whether
 * a sequence goes on; CompletionOf measures it by running the command as the first of two steps.
 * The remaining tests look at single routes, at menu item states and at tracking.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/HtmlCommandReceiver.h"
#include "notify/core/TrayWindowMessages.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

// The window object of a page's "widget" element: keeps the child-window commands it is sent and
// answers queries for the word "copy" only.
class ChildWindowRecorder : public CWnd {
 public:
  // The word is copied out of the message, but lParam is kept as a bare number for comparison and
  // must not be dereferenced later.
  struct Received {
    UINT message;
    std::u16string word;
    LPARAM lParam;
  };
  explicit ChildWindowRecorder(HWND parent) { CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr); }
  // Destroys the window while this class's WindowProc is still in place and the parent, which
  // belongs to the base fixture, still exists.
  ~ChildWindowRecorder() override { DestroyWindow(); }

  // Both messages carry a pointer to a zero-terminated UTF-16 word in wParam. A query also carries
  // the address of a BYTE in lParam, which is set to 1 for an offered command and otherwise left
  // alone, so the asker must initialise it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_ZM_CHILD_WINDOW_COMMAND && message != WM_ZM_CHILD_WINDOW_QUERY) {
      return CWnd::WindowProc(message, wParam, lParam);
    }
    const std::u16string word(reinterpret_cast<const char16_t*>(wParam));
    received.push_back({message, word, lParam});
    if (message == WM_ZM_CHILD_WINDOW_QUERY && word == u"copy") {
      *reinterpret_cast<BYTE*>(lParam) = 1;
    }
    return 0;
  }
  std::vector<Received> received;
};

// A behavior that also receives commands; it is addressed by the name given to its base class, as
// in behavior:test_receiver:go.
class ReceivingBehavior : public htmlui::GlobalBehavior, public htmlui::HtmlCommandReceiver {
 public:
  // Keeps a reference to the fixture's list, because the behavior itself is handed over to the app
  // and can no longer be reached directly.
  explicit ReceivingBehavior(std::vector<std::u16string>& received)
      : GlobalBehavior("test_receiver"), received_(received) {}
  bool OnHtmCommand(ZmHtm_Command& command) override {
    received_.push_back(command.Text());
    return true;
  }

 private:
  std::vector<std::u16string>& received_;
};

// Two buttons share class b to show which match is clicked, and the item lies inside the popup
// that a child window command has to hide. The banner button and the remote link lie in frames
// marked by class ipm_frame and by id remote_content, whose elements may not run helper commands.
constexpr const char* kPage =
    "<html><body id=page>"
    "<button class=b id=first>1</button><button class=b id=second>2</button>"
    "<widget id=grid type=\"grid\"></widget>"
    "<popup id=menu><li id=item>copy</li></popup>"
    "<frame class=ipm_frame><div><button id=banner>offer</button></div></frame>"
    "<frame id=remote_content><p><a id=remote_link>more</a></p></frame>"
    "</body></html>";

class CommandRoutesTest : public HtmlWindowTest {
 protected:
  // The sequencer window has to exist before its handle is given to the app, since sequence steps
  // are posted to it.
  CommandRoutesTest() {
    sequencer_.CreateEx(0, nullptr, u"sequencer", 0, 0, 0, 0, 0, nullptr, nullptr);
    app_->SetSequencerWindow(sequencer_.GetSafeHwnd());
    app_->LinkGlobalBehavior(std::make_unique<ReceivingBehavior>(behaviorCommands_));
    page_.Show(kPage, MainHwnd());
    // The widget's p attribute carries the address of its window object as decimal digits. The
    // cast to CWnd* comes first so that the number is the address of the CWnd part, whatever the
    // layout of the derived class.
    const std::string address = std::to_string(reinterpret_cast<uintptr_t>(static_cast<CWnd*>(&childWindow_)));
    htmlayout::dom::element(page_.Find(u"#grid")).set_attribute("p", crt::Utf8ToUtf16(address).c_str());
    // Showing the page may already have recorded events, and the click tests count from an empty
    // list.
    page_.events.clear();
  }
  ~CommandRoutesTest() override { sequencer_.DestroyWindow(); }

  HWND PageHwnd() const { return page_.GetHwnd(); }

  // Runs the text as the first of two steps and answers the window the step handed on, or nothing when
  // the step did not report completion.
  std::optional<HWND> CompletionOf(const std::u16string& text, HELEMENT source) {
    // The second step is needed as a witness: its message is posted only once the first step has
    // reported completion. The step app:after itself is never started.
    const std::u16string sequence = u"{" + text + u"}{app:after}";
    app_->Post(sequence.c_str(), PageHwnd(), source, &page_);
    // Taken from the queue by hand, since no message loop runs here to deliver it.
    MSG first{};
    EXPECT_TRUE(PeekMessageW(&first, sequencer_.GetSafeHwnd(), WM_ZM_SEQUENCE_STEP, WM_ZM_SEQUENCE_STEP, PM_REMOVE));
    // The message holds the sequence id in lParam and the window for the step in wParam. StartNext
    // runs the first step before it returns, so the queue can be examined right after it.
    app_->StartNext(static_cast<int32_t>(first.lParam), reinterpret_cast<HWND>(first.wParam));
    MSG next{};
    // No second message means that the step reported nothing. This differs from a message whose
    // window is null, which gives an optional holding a null handle.
    if (!PeekMessageW(&next, sequencer_.GetSafeHwnd(), WM_ZM_SEQUENCE_STEP, WM_ZM_SEQUENCE_STEP, PM_REMOVE)) {
      return std::nullopt;
    }
    EXPECT_EQ(next.lParam, first.lParam);
    return reinterpret_cast<HWND>(next.wParam);
  }

  CWnd sequencer_;
  std::vector<std::u16string> behaviorCommands_;
  // Declared before page_ and therefore destroyed after it, so the address in the widget's
  // attribute stays valid for as long as the page exists.
  ChildWindowRecorder childWindow_{MainHwnd()};
  TestHtmlWindow page_;
};

// None means that no completion was reported and the sequence stops; NoWindow means that it was
// reported with a null window, so the next step runs without one.
enum class Completion { None, Window, MainWindow, NoWindow };

struct RouteCase {
  const char* name;
  std::u16string text;
  const char16_t* source;  // selector of the raising element in the page; null: none
  bool result;
  Completion completion;
};

std::ostream& operator<<(std::ostream& out, const RouteCase& row) { return out << row.name; }

class CommandRoutes : public CommandRoutesTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  // The null returned for NoWindow becomes an optional that holds a null handle; only None gives
  // an empty optional.
  std::optional<HWND> Expected(Completion completion) const {
    switch (completion) {
      case Completion::Window:
        return PageHwnd();
      case Completion::MainWindow:
        return MainHwnd();
      case Completion::NoWindow:
        return nullptr;
      case Completion::None:
        break;
    }
    return std::nullopt;
  }
};

// Each row runs twice, once directly and once as a sequence step, so its side effects happen
// twice. Only the answer and the completion are compared here.
TEST_P(CommandRoutes, AnswerAndReportCompletion) {
  const RouteCase& row = GetParam();
  HELEMENT source = row.source != nullptr ? page_.Find(row.source) : nullptr;
  ZmHtm_Command command(row.text, source, &page_);
  EXPECT_EQ(command.Execute(PageHwnd()), row.result);
  EXPECT_EQ(CompletionOf(row.text, source), Expected(row.completion));
}

// Answer and completion are independent: shell_exec without an address fails but still lets a
// sequence go on, while a behavior command succeeds and stops it. A missing button or widget
// counts as handled. Helper commands raised inside the remote frames are refused without
// completion, though an app command from the same banner is accepted. The text app alone has a
// target but no verb and is refused.
INSTANTIATE_TEST_SUITE_P(
    Targets, CommandRoutes,
    ::testing::Values(
        RouteCase{"App", u"app:scan", nullptr, true, Completion::Window},
        RouteCase{"FrameGoesToTheMainWindow", u"load_page:page_scan", nullptr, true, Completion::MainWindow},
        RouteCase{"ShellExecWithAnAddress", u"shell_exec:open:https://example.com/a?b=c", nullptr, true,
                  Completion::Window},
        RouteCase{"ShellExecWithoutAnAddress", u"shell_exec:open:`C:\\tools\\x.exe`", nullptr, false,
                  Completion::Window},
        RouteCase{"BehaviorNeverReportsCompletion", u"behavior:test_receiver:go", u"#first", true, Completion::None},
        RouteCase{"AnUnknownBehavior", u"behavior:absent:go", u"#first", false, Completion::None},
        RouteCase{"ChildWindow", u"child_window:grid:paste", u"#first", true, Completion::Window},
        RouteCase{"ChildWindowWithoutWidget", u"child_window:list:paste", u"#first", true, Completion::Window},
        RouteCase{"ClickButtonFound", u"click_button:.b", nullptr, true, Completion::NoWindow},
        RouteCase{"ClickButtonMissing", u"click_button:#absent", nullptr, true, Completion::Window},
        RouteCase{"Redraw", u"this_window:redraw", nullptr, true, Completion::Window},
        RouteCase{"ThisWindowOtherWord", u"this_window:close", nullptr, false, Completion::None},
        RouteCase{"Helper", u"vps:check:a:b", u"#first", true, Completion::Window},
        RouteCase{"HelperFromARemoteBanner", u"vps:check:a", u"#banner", false, Completion::None},
        RouteCase{"HelperFromRemoteDialogContent", u"vps:check:a", u"#remote_link", false, Completion::None},
        RouteCase{"AppFromARemoteBanner", u"app:scan", u"#banner", true, Completion::Window},
        RouteCase{"NoVerb", u"app", nullptr, false, Completion::None}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(CommandRoutesTest, EachRouteReachesItsPlace) {
  ZmHtm_Command(u"start_scan:quick", nullptr, &page_).Execute(PageHwnd());
  ZmHtm_Command(u"load_page:page_scan", nullptr, &page_).Execute(PageHwnd());
  // Runs with a null window, which a behavior command does not need: it is found by its name.
  ZmHtm_Command(u"behavior:test_receiver:go", page_.Find(u"#first"), &page_).Execute(nullptr);
  ZmHtm_Command(u"vps:check:a:b", nullptr, &page_).Execute(PageHwnd());
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"start_scan:quick"}));
  EXPECT_EQ(mainWindow_->handledCommands, (std::vector<std::u16string>{u"load_page:page_scan"}));
  EXPECT_EQ(behaviorCommands_, (std::vector<std::u16string>{u"behavior:test_receiver:go"}));
  EXPECT_EQ(app_->Calls(u"RunHelperCommand"), (std::vector<std::u16string>{u"vps:check:a:b"}));
}

// Turns both recorders' answers to false, which shows that Execute passes on the receiver's answer
// instead of a fixed true.
TEST_F(CommandRoutesTest, AnswersOfTheAppAndTheMainWindowArePassedOn) {
  app_->commandAnswer = false;
  mainWindow_->handleAnswer = false;
  EXPECT_FALSE(ZmHtm_Command(u"app:scan", nullptr, &page_).Execute(PageHwnd()));
  EXPECT_FALSE(ZmHtm_Command(u"frame:settings", nullptr, &page_).Execute(PageHwnd()));
}

// Reporting nothing also means that a sequence ends at such a step.
TEST_F(CommandRoutesTest, WithoutAMainWindowAFrameCommandIsNotHandledAndReportsNothing) {
  app_->m_pMainWnd = nullptr;
  EXPECT_FALSE(ZmHtm_Command(u"load_page:page_scan", nullptr, &page_).Execute(PageHwnd()));
  EXPECT_EQ(CompletionOf(u"load_page:page_scan", nullptr), std::nullopt);
}

// The parser splits at colons, so the address cannot be taken from a single token: x=a:b at its
// end would lose its tail. Expecting the whole rest of the text guards against that.
TEST_F(CommandRoutesTest, ShellExecOpensEverythingFromTheAddressOnUnderTheWaitCursor) {
  ZmHtm_Command command(u"shell_exec:open:https://example.com/p?x=a:b", nullptr, &page_);
  EXPECT_TRUE(command.Execute(PageHwnd()));
  const auto opened = shell::RecordedShellExecutes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, u"https://example.com/p?x=a:b");
  EXPECT_EQ(opened[0].verb, u"open");
  // The order matters: the wait cursor comes first and the arrow is put back afterwards.
  EXPECT_EQ(win32::RecordedCursors(),
            (std::vector<HCURSOR>{LoadCursorW(nullptr, IDC_WAIT), LoadCursorW(nullptr, IDC_ARROW)}));

  // Emptied so that the count below covers the second command only, whose text contains two
  // addresses; the earlier one must mark the start.
  shell::ClearRecordedShellExecutes();
  ZmHtm_Command(u"shell_exec:open:http://a.example/?next=https://b.example", nullptr, &page_).Execute(PageHwnd());
  ASSERT_EQ(shell::RecordedShellExecutes().size(), 1u);
  EXPECT_EQ(shell::RecordedShellExecutes()[0].file, u"http://a.example/?next=https://b.example");
}

// Both buttons match .b, but only the first is clicked. The selector html matches the root
// element, which a search among its descendants alone would miss.
TEST_F(CommandRoutesTest, ClickButtonClicksTheFirstMatchWithTheRootItselfFirst) {
  EXPECT_TRUE(ZmHtm_Command(u"click_button:.b", nullptr, &page_).Execute(PageHwnd()));
  EXPECT_TRUE(ZmHtm_Command(u"click_button:html", nullptr, &page_).Execute(PageHwnd()));
  std::vector<HELEMENT> clicked;
  for (const auto& event : page_.events) {
    // Other events may be recorded along with a click, so only the clicks are compared.
    if (event.code == BUTTON_CLICK) {
      clicked.push_back(event.target);
    }
  }
  EXPECT_EQ(clicked, (std::vector<HELEMENT>{page_.Find(u"#first"), page_.GetRootElement()}));
}

// A disabled window and a null window are both refused, and the empty event list shows that no
// click was sent before the refusal.
TEST_F(CommandRoutesTest, ClickButtonNeedsAnEnabledWindow) {
  EnableWindow(PageHwnd(), FALSE);
  EXPECT_FALSE(ZmHtm_Command(u"click_button:.b", nullptr, &page_).Execute(PageHwnd()));
  EXPECT_FALSE(ZmHtm_Command(u"click_button:.b", nullptr, &page_).Execute(nullptr));
  EXPECT_TRUE(page_.events.empty());
}

// The same command object first asks and then runs. The message numbers are written out, not taken
// from the constants, so a changed constant makes the test fail.
TEST_F(CommandRoutesTest, ChildWindowQueriesWith0x8004AndRunsWith0x8003AfterHidingItsPopup) {
  HELEMENT item = page_.Find(u"#item");
  ASSERT_EQ(HTMLayoutShowPopup(page_.Find(u"#menu"), page_.Find(u"#first"), 2), HLDOM_OK);
  BYTE available = 0;
  ZmHtm_Command command(u"child_window:grid:copy", item, &page_);
  // The second argument turns the command into a query, whose answer lands in the byte passed as
  // the third.
  EXPECT_TRUE(command.ExecuteEx(PageHwnd(), true, &available));
  EXPECT_EQ(available, 1);
  EXPECT_TRUE(htmlayout::dom::element(page_.Find(u"#menu")).get_state(STATE_POPUP)) << "a query hides nothing";

  EXPECT_TRUE(command.Execute(PageHwnd()));
  EXPECT_FALSE(htmlayout::dom::element(page_.Find(u"#menu")).get_state(STATE_POPUP));
  ASSERT_EQ(childWindow_.received.size(), 2u);
  EXPECT_EQ(childWindow_.received[0].message, 0x8004u);
  EXPECT_EQ(childWindow_.received[0].word, u"copy");
  EXPECT_EQ(childWindow_.received[0].lParam, reinterpret_cast<LPARAM>(&available));
  EXPECT_EQ(childWindow_.received[1].message, 0x8003u);
  EXPECT_EQ(childWindow_.received[1].lParam, 0);

  // Without a third word the command still counts as handled, so the unchanged count is what shows
  // that no message went out.
  EXPECT_TRUE(ZmHtm_Command(u"child_window:grid", item, &page_).Execute(PageHwnd()));
  EXPECT_EQ(childWindow_.received.size(), 2u) << "nothing is sent without a command word";
}

// Put into a selector unquoted, the quote and bracket would end the attribute test early and could
// match the grid widget. The empty list shows that they are taken as part of the type; the answer
// is true because a missing widget counts as handled.
TEST_F(CommandRoutesTest, AWidgetTypeIsQuotedInItsSelector) {
  EXPECT_TRUE(ZmHtm_Command(u"child_window:grid\"]:copy", page_.Find(u"#first"), &page_).Execute(PageHwnd()));
  EXPECT_TRUE(childWindow_.received.empty());
}

// The recorder offers copy but not paste. Asking for paste first leaves the item disabled, so the
// second call has to clear the state and not merely leave it alone.
TEST_F(CommandRoutesTest, ContextMenuItemsAreEnabledWhenTheirChildWindowOffersTheCommand) {
  HELEMENT item = page_.Find(u"#item");
  ZmHtm_Command(u"child_window:grid:paste", item, &page_).UpdateEnabledState();
  EXPECT_TRUE(htmlayout::dom::element(item).get_state(STATE_DISABLED));
  ZmHtm_Command(u"child_window:grid:copy", item, &page_).UpdateEnabledState();
  EXPECT_FALSE(htmlayout::dom::element(item).get_state(STATE_DISABLED));
}

// Execute only queues a sequence: it answers true before any step has run. The single StartNext
// then runs the first step alone, so app:b is missing from the calls.
TEST_F(CommandRoutesTest, ASequenceIsQueuedWithItsWindow) {
  ZmHtm_Command sequence(u"{app:a}\n{app:b}", nullptr, &page_);
  EXPECT_TRUE(sequence.Execute(PageHwnd()));
  MSG step{};
  ASSERT_TRUE(PeekMessageW(&step, sequencer_.GetSafeHwnd(), WM_ZM_SEQUENCE_STEP, WM_ZM_SEQUENCE_STEP, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<HWND>(step.wParam), PageHwnd());
  app_->StartNext(static_cast<int32_t>(step.lParam), PageHwnd());
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:a"}));
}

// Copies each event, so the list can be examined after the sink has been unregistered.
class RecordingSink : public htmlui::UiTrackingSink {
 public:
  void TrackEvent(const htmlui::UiTrackingEvent& event) override { events.push_back(event); }
  std::vector<htmlui::UiTrackingEvent> events;
};

TEST_F(CommandRoutesTest, CommandsAreTrackedWithTheirWindowButStepsAreNot) {
  RecordingSink sink;
  htmlui::SetUiTrackingSink(&sink);
  // The parameter list is gone from the recorded action, which is app:scan and not app:scan(x=1).
  ZmHtm_Command(u"app:scan(x=1)", page_.Find(u"#first"), &page_).Track(&page_);
  ZmHtm_Command step(u"app:scan", nullptr, &page_);
  // Having a sequence id makes this a step, so the Track call below records nothing.
  step.SetSequenceStep(4, app_.get());
  step.Track(&page_);
  // The main window needs a page of its own here, because the tile category applies only to
  // elements in the main window.
  mainWindow_->SetHtmlText("<html><body><p id=tile class=tile>t</p></body></html>");
  mainWindow_->AttachHtml(u"", nullptr, false, nullptr);
  ZmHtm_Command(u"app:open", mainWindow_->GetElementW(u"tile"), mainWindow_.get()).Track(mainWindow_.get());
  // The sink is a local object, so it is unregistered before the assertion below, which could
  // leave the test early.
  htmlui::SetUiTrackingSink(nullptr);

  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].action, u"app:scan");
  EXPECT_EQ(sink.events[0].label, u"scan");
  EXPECT_EQ(sink.events[0].category, u"dialog/");
  EXPECT_EQ(sink.events[1].category, u"tile");
}

}  // namespace
