/*
 * Exercises a dialog that shows a local page with a frame whose document arrives later. A test
 * opens the dialog modeless or runs it modally, then either hands markup to the pending load
 * through Answer or moves the fixture's clock on until the wait runs out. The outcome is read back
 * from window rectangles, element styles and attributes, recorded application calls and the
 * reasons the listener collected. A modal run blocks the test body, so DrivenDialog posts itself a
 * message and performs the test's step from inside the loop. The saving tests use a second
 * fixture, where the engine's journal shows which bound values were written and in what order.
 */
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "SettingsPageTestSupport.h"
#include "crt/Format.h"
#include "hlengine/EventApi.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/dialogs/ZmHtm_DlgChromium.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "win32/WindowStyles.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::SettingsPageTest;

constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_NAG_SCREEN";
// Not an http address: the engine leaves its load pending for the test to answer, and nothing goes out.
constexpr char16_t kContentUrl[] = u"ipm://content/offer";
constexpr char16_t kTitle[] = u"Special offer";
// DrivenDialog posts this to itself and swallows it in WindowProc, so the number must differ from
// every message the base dialog needs to see.
constexpr UINT kRunWhenShown = WM_USER + 0x300;

// The zero margin makes the body's intrinsic size that of the block inside it, so a 300px by 120px
// div measures exactly 300 by 120. The extra attributes go into the body tag as they are.
std::string Content(std::string_view body, std::string_view bodyAttributes = "") {
  return "<html><body style=\"margin: 0\" " + std::string(bodyAttributes) + ">" + std::string(body) + "</body></html>";
}

// A page of the test's own around the content frame, with what the packed page does not have.
std::string OwnPage(std::string_view body) {
  // The frame must keep the id remote_content, under which the tests look up the content's frame.
  // It names no address itself: kContentUrl reaches the dialog through the request's dialogText.
  return "<html><head><style>body { margin: 0; behavior: remote_content_loader }</style></head><body>" +
         std::string(body) + "<frame id=remote_content></frame></body></html>";
}

class RecordingListener : public ZmPopupEventHandler {
 public:
  // Keeps the reasons in the order of arrival, so a test can check the count as well as the
  // values. An empty vector means the listener was not told anything.
  void OnClosed(int reason) override { reasons.push_back(reason); }
  std::vector<int> reasons;
};

// Runs the test's step once its page is complete, from the dialog's own message loop, so that modal runs
// can be driven too.
class DrivenDialog : public ZmHtm_DlgRemoteContent {
 public:
  using ZmHtm_DlgRemoteContent::ZmHtm_DlgRemoteContent;

  // The base class runs first, so its own handling of the finished page is done before the step is
  // queued.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmHtm_DlgRemoteContent::OnDocumentComplete(uid);
    // The content's frame completes a document too, with another uid. Comparing with the root
    // element keeps the step tied to the page itself. Modeless tests leave whenShown empty, and
    // then nothing is posted.
    if (whenShown && uid == GetRootElement().get_element_uid()) {
      // Posting instead of calling lets this handler return first. The step then runs from the
      // message loop, where it may answer the load or lead to the dialog's closing.
      PostMessage(kRunWhenShown);
    }
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kRunWhenShown) {
      // The member is emptied before the step starts, so a document completing during the step
      // posts no second run. The function taken out is a temporary that lives until the step
      // returns.
      std::exchange(whenShown, nullptr)(*this);
      return 0;
    }
    return ZmHtm_DlgRemoteContent::WindowProc(message, wParam, lParam);
  }

  std::function<void(DrivenDialog&)> whenShown;
};

// Plays the server's part for the pending load of kContentUrl. The size is passed along, so the
// markup needs no terminating null, and the expectation fails if the engine does not take the
// data.
void Answer(const ZmHtm_Base& dialog, std::string_view markup) {
  EXPECT_TRUE(HTMLayoutDataReady(dialog.GetHwnd(), kContentUrl, reinterpret_cast<LPCBYTE>(markup.data()),
                                 static_cast<DWORD>(markup.size())));
}

// The click is posted, so its effects exist only after the pending messages have been dispatched.
// ASSERT_TRUE leaves just this helper: after a failed lookup the calling test goes on.
void Click(const ZmHtm_Base& dialog, const char* selector) {
  const htmlayout::dom::element button = dialog.GetRootElement().find_first(selector);
  ASSERT_TRUE(button.is_valid()) << selector;
  button.post_event(BUTTON_CLICK);
  win32::testing::DispatchPending();
}

// A modeless dialog on a page given as text.
std::unique_ptr<DrivenDialog> ShowOwnPage(const ZmRemoteContentDialogParams& request, std::string_view page) {
  auto dialog = std::make_unique<DrivenDialog>(kTitle, request);
  // The text has to be in place before CreatePage, which builds the page from it.
  dialog->SetHtmlText(page);
  EXPECT_TRUE(dialog->CreatePage(u"", 0x81));
  return dialog;
}

// The packed common module, which holds the dialog's page.
class ZmHtm_DlgRemoteContentTest : public HtmlWindowTest {
 protected:
  ZmHtm_DlgRemoteContentTest() {
    UsePackedCommonModule();
    // Gives the application an empty store of interface values, which the placement test clears
    // again between its cases.
    app_->uiValues.emplace();
    request_.dialogText = kContentUrl;
    // The request holds a plain pointer. The listener belongs to the fixture and so outlives the
    // dialogs that are local to a test body.
    request_.eventHandler = &listener_;
  }

  // A modeless dialog on the packed page, its content asked for and not yet there.
  std::unique_ptr<DrivenDialog> Show() {
    auto dialog = std::make_unique<DrivenDialog>(kTitle, request_);
    EXPECT_TRUE(dialog->CreatePage(kPage, 0x81));
    return dialog;
  }
  // Moving the clock does not by itself run a timer's handler here; the dispatch afterwards
  // delivers what has become due before the helper returns.
  void PassTime(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  static RECT WindowRect(const CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return rect;
  }
  static std::u16string Style(const htmlayout::dom::element& element, const char* name) {
    // The engine returns null for a style that is not set. A string must not be built from null,
    // so a marker stands for it and also reads clearly in a failure message.
    const char16_t* value = element.get_style_attribute(name);
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }
  // Application commands, shell runs and frame commands the main window took.
  size_t CommandsRun() const {
    // Different commands are recorded in different places. Adding the three counts lets one check
    // of "before + 1" cover them all, and a command that ran twice would show as well.
    return app_->Calls(u"runCommand").size() + shell::RecordedShellExecutes().size() +
           mainWindow_->handledCommands.size();
  }
  static bool IsTopmost(const CWnd& window) { return (window.GetExStyle() & WS_EX_TOPMOST) != 0; }
  static LONG CentredLeft(const CWnd& window) {
    const RECT rect = WindowRect(window);
    // Centres on the whole screen's width, not on the work area. A window 400 wide on a screen
    // 1920 wide gives (1920 - 400) / 2 = 760.
    return (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
  }

  RecordingListener listener_;
  ZmRemoteContentDialogParams request_;
};

TEST_F(ZmHtm_DlgRemoteContentTest, TheSecondDocumentIsTheContentWhichIsShownSizedByItsBodyAndRaised) {
  auto dialog = Show();
  EXPECT_FALSE(dialog->IsContentLoaded());
  EXPECT_EQ(dialog->GetElementW(u"title").text(), kTitle);
  CString windowText;
  dialog->GetWindowText(windowText);
  EXPECT_EQ(windowText, kTitle);
  EXPECT_EQ(Style(dialog->GetElementW(u"remote_content"), "visibility"), u"collapse") << "as the page has it";
  EXPECT_FALSE(IsTopmost(*dialog));
  // Measured before the answer, so that the later check for less than 640 proves the window shrank
  // to its content.
  const RECT awaiting = WindowRect(*dialog);
  EXPECT_GE(awaiting.right - awaiting.left, 640)
      << "the other remote-content dialogs' size while the content is awaited";
  EXPECT_GE(awaiting.bottom - awaiting.top, 480);

  Answer(*dialog, Content("<div style=\"width: 300px; height: 120px\">Thirty days free</div>"));
  ASSERT_TRUE(dialog->IsContentLoaded());
  const htmlayout::dom::element waiting = dialog->GetElementW(u"please_wait");
  EXPECT_EQ(Style(waiting, "visibility"), u"collapse");
  EXPECT_NE(waiting.get_attribute("downloaded"), nullptr);
  const htmlayout::dom::element frame = dialog->GetElementW(u"remote_content");
  EXPECT_EQ(Style(frame, "visibility"), u"visible");
  EXPECT_NE(frame.get_attribute("downloaded"), nullptr);
  EXPECT_EQ(Attribute(frame, "dir"), u"ltr");

  // Measures the body the way the expected frame size is defined: first the minimum intrinsic
  // width, then the height at that width, since height depends on the width given. The result, 300
  // by 120, must reappear in the frame's styles.
  const htmlayout::dom::element body = frame.find_first("body");
  INT minimum = 0;
  INT maximum = 0;
  INT height = 0;
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(body, &minimum, &maximum), HLDOM_OK);
  ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(body, minimum, &height), HLDOM_OK);
  EXPECT_EQ(minimum, 300);
  EXPECT_EQ(height, 120);
  EXPECT_EQ(Style(frame, "width"), u"300px");
  EXPECT_EQ(Style(frame, "height"), u"120px");
  const RECT placed = WindowRect(*dialog);
  // Compared with the whole page's minimum width and not with 300, because the caption may need
  // more room than the content.
  EXPECT_EQ(placed.right - placed.left, static_cast<LONG>(HTMLayoutGetMinWidth(dialog->GetHwnd())));
  EXPECT_LT(placed.right - placed.left, 640) << "the waiting page, collapsed, takes no room";
  EXPECT_GE(placed.bottom - placed.top, 120);
  EXPECT_EQ(placed.left, CentredLeft(*dialog));
  EXPECT_TRUE(IsTopmost(*dialog));
  EXPECT_EQ(GetForegroundWindow(), dialog->GetSafeHwnd());
  EXPECT_EQ(dialog->placementFlags & kPlaceCentreOnScreen, 0u) << "later placements keep the position";

  PassTime(kRemoteContentTimeout);
  EXPECT_TRUE(listener_.reasons.empty()) << "the time-out is over";
  EXPECT_TRUE(dialog->IsWindowVisible());
}

TEST_F(ZmHtm_DlgRemoteContentTest, WithoutContentIn15SecondsTheListenerHears2AndTheModalRunEndsWith3) {
  DrivenDialog dialog(kTitle, request_);
  // Only the clock is moved here. The modal loop dispatches the timer itself once this step
  // returns, so PassTime with its own dispatching is not needed.
  dialog.whenShown = [this](DrivenDialog&) { clock_.Advance(kRemoteContentTimeout); };
  EXPECT_EQ(dialog.DoModalPage(kPage), kRemoteContentFailed);
  EXPECT_EQ(listener_.reasons, std::vector<int>{kPopupClosedNoResult});
  EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd()));
}

TEST_F(ZmHtm_DlgRemoteContentTest, ATimedOutModelessDialogIsDestroyedOnlyWhenItDestroysOnClose) {
  for (const bool destroyOnClose : {true, false}) {
    listener_.reasons.clear();
    auto dialog = Show();
    dialog->destroyOnClose = destroyOnClose;
    // Stops one millisecond short and then adds the last one, which pins the limit exactly:
    // nothing at kRemoteContentTimeout - 1, one report at kRemoteContentTimeout.
    PassTime(kRemoteContentTimeout - 1);
    EXPECT_TRUE(listener_.reasons.empty()) << destroyOnClose;
    PassTime(1);
    EXPECT_EQ(listener_.reasons, std::vector<int>{kPopupClosedNoResult}) << destroyOnClose;
    // The window must still exist exactly when destroyOnClose is false. Either way the C++ object
    // lives on in the unique_ptr, so it can still be asked for its handle.
    EXPECT_EQ(IsWindow(dialog->GetSafeHwnd()) != FALSE, !destroyOnClose) << destroyOnClose;
    PassTime(kRemoteContentTimeout);
    EXPECT_EQ(listener_.reasons.size(), 1u) << "the timer is stopped";
  }
}

TEST_F(ZmHtm_DlgRemoteContentTest, ContentWithoutBodyTellsTheListener3AndEndsWith3) {
  DrivenDialog dialog(kTitle, request_);
  // The markup has no body tag, and the test relies on the engine not supplying one. The modal
  // result equals that of a time-out, so the listener's reason is what tells the two failures
  // apart.
  dialog.whenShown = [](DrivenDialog& shown) { Answer(shown, "<html><p>No body here</p></html>"); };
  EXPECT_EQ(dialog.DoModalPage(kPage), kRemoteContentFailed);
  EXPECT_EQ(listener_.reasons, std::vector<int>{kPopupClosedWithoutBody});
}

TEST_F(ZmHtm_DlgRemoteContentTest, AHiddenDialogWaitsOutOfSightUntilItsContentCameAlsoWhenItFails) {
  // Has to be set before Show, which passes the request to the dialog's constructor.
  request_.visible = 0;
  for (const char* failure : {"timeout", "no body"}) {
    auto dialog = Show();
    const RECT waiting = WindowRect(*dialog);
    // Left and right are equal, as are top and bottom: the waiting window has no area and lies far
    // beyond the screen.
    EXPECT_EQ(waiting.left, 100000) << failure;
    EXPECT_EQ(waiting.right, 100000) << failure;
    EXPECT_EQ(waiting.top, waiting.bottom) << failure;
    if (std::string_view(failure) == "timeout") {
      PassTime(kRemoteContentTimeout);
    } else {
      Answer(*dialog, "<html><p>No body here</p></html>");
    }
    // Read after the dialog has failed, so this needs the window to have survived the closing. It
    // must not have been moved into view on the way.
    EXPECT_EQ(WindowRect(*dialog).left, 100000) << failure;
    EXPECT_EQ(WindowRect(*dialog).right, 100000) << failure;
  }

  auto dialog = Show();
  Answer(*dialog, Content("<div style=\"width: 200px; height: 50px\"></div>"));
  const RECT shown = WindowRect(*dialog);
  EXPECT_GE(shown.right - shown.left, 200);
  EXPECT_EQ(shown.left, CentredLeft(*dialog));
}

TEST_F(ZmHtm_DlgRemoteContentTest, TheContentsBodyPlacesTheWindowInPerCentOfTheWorkArea) {
  // The flags say which attribute the body carries; left and top are read only when their flag is
  // set. Across, the percentage places the window's middle: 50 gives 50 * 19 - 200 = 750 for a
  // window 400 wide, while 0 would give -200 and is held at 0. Down, it places the top edge: 10
  // gives 100.
  struct Case {
    const char* attributes;
    bool placedX;
    LONG left;
    bool placedY;
    LONG top;
  };
  // The work area is 1920 x 1040: one per cent is 19 by 10 pixels.
  const Case cases[] = {
      {"window_pos_x=50", true, 50 * 19 - 200, false, 0},
      {"window_pos_y=10", false, 0, true, 10 * 10},
      {"window_pos_x=0 window_pos_y=99", true, 0, true, 99 * 10},
      {"", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    // Keeps anything stored during the previous case from influencing where this dialog is placed.
    app_->uiValues->clear();
    auto dialog = Show();
    // Set by hand so that the last check of the loop can see it change: a position from the
    // content clears the flag, and a body without one leaves it alone.
    dialog->placementFlags |= kPlaceSavedRect;
    Answer(*dialog, Content("<div style=\"width: 400px; height: 50px\"></div>", c.attributes));
    const RECT placed = WindowRect(*dialog);
    // An assertion because the expected left edges are worked out from a width of 400 and would
    // mean nothing for another.
    ASSERT_EQ(placed.right - placed.left, 400) << c.attributes << ": the content is wider than the caption";
    EXPECT_EQ(placed.left, c.placedX ? c.left : CentredLeft(*dialog)) << c.attributes;
    if (c.placedY) {
      // The lowest top edge at which the window still fits. With 99 per cent the wish is 990; a
      // window 80 high, for instance, could go no lower than 1040 - 80 = 960, and the smaller
      // value counts.
      const LONG lowest = 1040 - (placed.bottom - placed.top);
      EXPECT_EQ(placed.top, std::min(c.top, lowest)) << c.attributes << ": kept inside the work area";
    }
    EXPECT_EQ((dialog->placementFlags & kPlaceSavedRect) == 0, c.placedX || c.placedY) << c.attributes;
  }
}

TEST_F(ZmHtm_DlgRemoteContentTest, CommandsThatLeaveTheDialogCloseItWithOkAndStillRun) {
  struct Case {
    const char* button;
    bool closes;
  };
  // Each string is an opening tag; the loop adds the caption and the closing tag. The noclose
  // attribute keeps the dialog open for a command that would otherwise close it, and of the frame
  // commands here only upgrade_offer closes it.
  const Case cases[] = {
      {"<button id=go zm_command=\"app:buy\">", true},
      {"<button id=go zm_command=\"app:buy\" noclose>", false},
      {"<button id=go zm_command=\"shell_exec:https://example.com/offer\">", true},
      {"<button id=go zm_command=\"load_page:page_scan\">", true},
      {"<button id=go zm_command=\"frame:upgrade_offer:suite\">", true},
      {"<button id=go zm_command=\"frame:show_page:suite\">", false},
      {"<button id=go zm_command=\"frame:load_page\">", false},
  };
  for (const Case& c : cases) {
    auto dialog = Show();
    Answer(*dialog, Content(std::string(c.button) + "Go</button>"));
    ASSERT_TRUE(IsTopmost(*dialog)) << c.button;
    // The records grow from case to case, so the count is taken right before the click and
    // compared as a difference.
    const size_t before = CommandsRun();
    Click(*dialog, "#go");
    EXPECT_FALSE(IsTopmost(*dialog)) << c.button << ": it stops being topmost first";
    EXPECT_EQ(dialog->IsWindowVisible() == FALSE, c.closes) << c.button;
    EXPECT_EQ(CommandsRun(), before + 1) << c.button << ": the command still ran";
  }

  auto helper = Show();
  Answer(*helper, Content("<button id=go zm_command=\"vps:check\">Go</button>"));
  Click(*helper, "#go");
  EXPECT_TRUE(app_->Calls(u"RunHelperCommand").empty()) << "remote content runs no helper";
  EXPECT_TRUE(helper->IsWindowVisible());

  // With destroyOnClose the same click removes the window instead of hiding it, and the command
  // still has to reach the application.
  auto destroyed = Show();
  destroyed->destroyOnClose = true;
  Answer(*destroyed, Content("<button id=go zm_command=\"app:buy\">Go</button>"));
  Click(*destroyed, "#go");
  EXPECT_FALSE(IsWindow(destroyed->GetSafeHwnd()));
  EXPECT_EQ(app_->Calls(u"runCommand").back(), u"app:buy");
}

TEST_F(ZmHtm_DlgRemoteContentTest, AModalDialogClosedByTheContentsCommandEndsWithOkAndTheCommandRuns) {
  DrivenDialog dialog(kTitle, request_);
  dialog.whenShown = [](DrivenDialog& shown) {
    Answer(shown, Content("<button id=go zm_command=\"app:buy\">Buy</button>"));
    // Posted without dispatching, unlike Click: this step already runs inside the modal loop,
    // which delivers the click after the step has returned.
    shown.GetRootElement().find_first("#go").post_event(BUTTON_CLICK);
  };
  EXPECT_EQ(dialog.DoModalPage(kPage), IDOK);
  EXPECT_EQ(app_->Calls(u"runCommand"), std::vector<std::u16string>{u"app:buy"});
  // Closing through a command is not one of the failures, so the listener hears nothing.
  EXPECT_TRUE(listener_.reasons.empty());
}

// Bound values kept by the simulated engine, whose journal shows each save.
class RemoteContentSavingTest : public SettingsPageTest {
 protected:
  // No event handler is set: these tests look at the journal and the application's calls, not at
  // closing reasons.
  RemoteContentSavingTest() { request_.dialogText = kContentUrl; }

  // Where the journal saved the setting: its position, or npos; the count of such saves.
  static size_t SavedAt(const std::string& journal, std::string_view key) {
    // The search text ends with the key, so it matches by prefix. Keys compared in one journal
    // must therefore not begin with one another, as "Page" and "Content" do not.
    return journal.find("SetPropertyString(zemrocfg://zemro5/C/" + std::string(key));
  }
  static size_t Saves(const std::string& journal, std::string_view key) {
    size_t count = 0;
    const std::string call = "SetPropertyString(zemrocfg://zemro5/C/" + std::string(key);
    // Each search starts one character after the last hit, so the loop moves on and ends at npos.
    for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
      ++count;
    }
    return count;
  }

  ZmRemoteContentDialogParams request_;
};

// The RW attribute binds the input to a setting, which is what makes its value appear in the
// journal when the content is saved.
constexpr char kContentValue[] = "<input type=text id=theirs RW=\"text:zemro5/C/Content\" value=b>";

TEST_F(RemoteContentSavingTest, OkSavesThePagesThenTheContentsValuesOnceEach) {
  auto dialog = ShowOwnPage(
      request_, OwnPage("<input type=text id=mine RW=\"text:zemro5/C/Page\" value=a><button id=ok>OK</button>"));
  Answer(*dialog, Content(kContentValue));
  // Drops what was recorded while the page and the content loaded, so that the counts cover the
  // click alone.
  engine_.ClearJournal();
  Click(*dialog, "#ok");
  const std::string journal = engine_.Journal();
  EXPECT_EQ(Saves(journal, "Page"), 1u) << journal;
  EXPECT_EQ(Saves(journal, "Content"), 1u) << journal;
  // Meaningful only together with the counts above: a missing "Content" would give npos, the
  // largest value, and the comparison would hold anyway.
  EXPECT_LT(SavedAt(journal, "Page"), SavedAt(journal, "Content")) << journal;
  // One notice for the page's values and one for the content's, as they are saved in two separate
  // passes.
  EXPECT_EQ(app_->Calls(u"OnSettingsSaved").size(), 2u);
  EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(RemoteContentSavingTest, CancelSavesTheContentsValuesOnlyWhenThePageHasNoOkButton) {
  for (const bool okButton : {false, true}) {
    auto dialog = ShowOwnPage(request_, OwnPage(okButton ? "<button id=ok>OK</button>" : "<widget id=other></widget>"));
    Answer(*dialog, Content(kContentValue));
    engine_.ClearJournal();
    // Called directly, as these pages have no cancel button to click.
    dialog->OnCancel();
    EXPECT_EQ(Saves(engine_.Journal(), "Content"), okButton ? 0u : 1u) << okButton;
    EXPECT_FALSE(dialog->IsWindowVisible()) << okButton;
  }
}

TEST_F(ZmHtm_DlgRemoteContentTest, UnderAScreenReaderPlainTextLeavesOfTheContentAreText) {
  for (const bool screenReader : {true, false}) {
    // Set before the dialog exists, so the answer is ready whenever the dialog asks for it.
    app_->screenReaderAnswer = screenReader;
    auto dialog = Show();
    Answer(*dialog, Content("<p id=plain>Thirty days</p><div id=parent><span id=leaf>free</span></div>"
                            "<p id=empty></p><button id=control>Buy</button>"));
    const auto role = [&](const char* selector) {
      return Attribute(dialog->GetRootElement().find_first(selector), "role");
    };
    // The role is expected on #plain and #leaf, which hold text and no child elements. #parent has
    // a child element, #empty has no text and #control is a button, so those three stay without it
    // in both runs.
    const std::u16string text = screenReader ? u"text" : u"<absent>";
    EXPECT_EQ(role("#plain"), text) << screenReader;
    EXPECT_EQ(role("#leaf"), text) << screenReader;
    EXPECT_EQ(role("#parent"), u"<absent>") << screenReader;
    EXPECT_EQ(role("#empty"), u"<absent>") << screenReader;
    EXPECT_EQ(role("#control"), u"<absent>") << screenReader;
  }
}

TEST_F(ZmHtm_DlgRemoteContentTest, ThePageShowsItsOwnDefaultTitleWhenItHasOne) {
  auto dialog = ShowOwnPage(request_, OwnPage("<h1 id=title></h1><span id=_title_def>Welcome</span>"));
  // The text comes from the element _title_def and replaces the dialog's title inside the page
  // only.
  EXPECT_EQ(dialog->GetElementW(u"title").text(), u"Welcome");
  CString windowText;
  dialog->GetWindowText(windowText);
  EXPECT_EQ(windowText, kTitle) << "the window keeps the dialog's title";
}

TEST_F(ZmHtm_DlgRemoteContentTest, OnTheDesktopTheDialogWaitsOutOfSightAndIsNotRaisedAboveOthers) {
  ZmHtm_DlgRemoteContent onDesktop(kContentUrl, kTitle, true, 0x81, -1);
  EXPECT_EQ(onDesktop.OwnerValue(), -1);
  ASSERT_TRUE(onDesktop.CreatePage(kPage, 0x81));
  EXPECT_EQ(WindowRect(onDesktop).left, 100000);
  Answer(onDesktop, Content("<div style=\"width: 200px; height: 50px\"></div>"));
  EXPECT_TRUE(onDesktop.IsContentLoaded());
  EXPECT_NE(WindowRect(onDesktop).left, 100000);
  EXPECT_FALSE(IsTopmost(onDesktop)) << "it has the desktop for its parent";

  // A null address is kept as an empty string. With no content to answer, this dialog stands on
  // the screen from the start and can end only by its time-out.
  ZmHtm_DlgRemoteContent withoutUrl(nullptr, kTitle, false, 0x81, 0);
  EXPECT_EQ(withoutUrl.ContentUrl(), u"");
  ASSERT_TRUE(withoutUrl.CreatePage(kPage, 0x81));
  EXPECT_NE(WindowRect(withoutUrl).left, 100000);
  // Both dialogs share this clock, but the first already has its content, so the time-out concerns
  // the second.
  PassTime(kRemoteContentTimeout);
  EXPECT_FALSE(withoutUrl.IsWindowVisible()) << "nothing came";
}

// A dialog whose content shows itself: its time-out runs from the content's load.
class ContentTimedDialog : public ZmHtm_DlgRemoteContent {
 public:
  using ZmHtm_DlgRemoteContent::ZmHtm_DlgRemoteContent;
  // Takes the place of the base class's handler instead of adding to it. The counting of documents
  // is thereby skipped, and IsContentLoaded stays false even after the content came.
  void OnDocumentLoaded(UINT uid) override { OnDocumentLoadedTimingTheContent(uid); }
};

TEST_F(ZmHtm_DlgRemoteContentTest, TheContentTimedFormStartsTheTimeOutWhenTheFramesDocumentLoaded) {
  ContentTimedDialog dialog(kTitle, request_);
  dialog.destroyOnClose = true;
  ASSERT_TRUE(dialog.CreatePage(kPage, 0x81));
  // A full time-out passes while the content is still awaited and must have no effect. The same
  // span after the answer closes the dialog.
  PassTime(kRemoteContentTimeout);
  EXPECT_TRUE(listener_.reasons.empty()) << "the page's own load starts nothing";
  Answer(dialog, Content("<p>Analytics</p>"));
  EXPECT_FALSE(dialog.IsContentLoaded()) << "nothing counts documents";
  PassTime(kRemoteContentTimeout);
  EXPECT_EQ(listener_.reasons, std::vector<int>{kPopupClosedNoResult});
  EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd()));
}

TEST_F(ZmHtm_DlgRemoteContentTest, TheEmbeddedBrowsersReadyMessageMakesTheContentReady) {
  ZmHtm_DlgChromium dialog(kTitle, request_);
  ASSERT_TRUE(dialog.CreatePage(kPage, 0x81));
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmHtm_DlgRemoteContentTestWebWindow";
  RegisterClassExW(&windowClass);
  // A window is created and destroyed at once to obtain a handle that was real but no longer names
  // a window.
  const HWND gone = CreateWindowExW(0, windowClass.lpszClassName, u"", WS_CHILD, 0, 0, 10, 10, dialog.GetSafeHwnd(),
                                    nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  dialog.SendMessage(WM_ZM_BROWSER_READY, 0, reinterpret_cast<LPARAM>(gone));
  EXPECT_FALSE(dialog.IsContentLoaded()) << "the web window that reported is gone";
  // Without a window in lParam there is nothing to check, and the message counts as ready.
  // SendMessage returns after the handling, so no dispatching is needed.
  dialog.SendMessage(WM_ZM_BROWSER_READY);
  EXPECT_TRUE(dialog.IsContentLoaded());
  EXPECT_TRUE(IsTopmost(dialog));
  PassTime(kRemoteContentTimeout);
  EXPECT_TRUE(listener_.reasons.empty());
  EXPECT_TRUE(dialog.IsWindowVisible());
}

// The remote-content dialog of the embedded browser hands its "url" argument to the page's browser that names no
// address of its own.
class OwnPageChromium final : public ZmHtm_DlgChromium {
 public:
  // Sets the text during construction, so it is there before the page is created. One widget has
  // no url and one has its own, which lets a single page show both the filling in and the leaving
  // alone.
  OwnPageChromium(LPCWSTR title, const ZmRemoteContentDialogParams& request) : ZmHtm_DlgChromium(title, request) {
    SetHtmlText(
        "<html><body><widget id=browser type=Chromium></widget>"
        "<widget id=own type=Chromium url=\"https://own.example/\"></widget></body></html>");
  }
};

TEST_F(ZmHtm_DlgRemoteContentTest, ThePagesBrowserWithoutAnAddressShowsTheUrlArgument) {
  OwnPageChromium dialog(kTitle, request_);
  // A page given as text has no name: its arguments go under the empty one.
  ASSERT_TRUE(dialog.CreatePageWithArgs(u"", {{u"url", u"https://ipm.example/content"}}));
  // A missing attribute comes back as null, which is turned into "(none)" so that the comparison
  // fails readably.
  const auto url = [&](const char16_t* id) {
    const char16_t* text = dialog.GetElementW(id).get_attribute("url");
    return std::u16string(text != nullptr ? text : u"(none)");
  };
  EXPECT_EQ(url(u"browser"), u"https://ipm.example/content");
  EXPECT_EQ(url(u"own"), u"https://own.example/");
  dialog.DestroyWindow();
}

}  // namespace
