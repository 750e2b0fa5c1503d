/*
 * Drives toasters through a whole life on the manual clock: sliding in, stacking, paging, obeying
 * commands, timing out and telling their handler. A test writes a page into the factory's markup,
 * shows a request, then runs time or dispatches messages before it checks positions, states,
 * attributes and recorded calls. The markup has to be set before the request, because the factory
 * reads it when it makes the toaster. Closing has two stages: a close command changes the state at
 * once, while the manager drops the toaster when messages are dispatched.
 */
#include "notify/toasters/ZmHtm_Popup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/ZmAnyToasterFactory.h"
#include "win32/Desktop.h"
#include "win32/Window.h"

namespace toasters::testing {
namespace {

// The bottom of the work area, where a toaster's top edge starts its slide; one that is 100 high
// comes to rest at 940.
constexpr LONG kWorkBottom = 1040;
// Long enough for any slide of these sizes.
constexpr unsigned kSlideMs = 1000;

class ZmHtm_PopupTest : public ToasterTest {
 protected:
  // The tests count on the default type -1 opening a separate toaster at each call, where a
  // repeated type such as 3 adds a page to the open one.
  ZmHtm_Popup* ShowSized(int height, int32_t type = -1, int32_t life = 5) {
    factory_->markup = SizedPage(300, height);
    return ShowRequest(Request(type, life));
  }
  // Hands the command straight to the toaster without a click. True means that the toaster dealt
  // with it completely, false that the command still has to run elsewhere.
  bool Command(ZmHtm_Popup& toaster, std::u16string_view text, HELEMENT source = nullptr) {
    ZmHtm_Command command(text, source, &toaster);
    return toaster.HandleHtmlCommand(command);
  }
  htmlayout::dom::element Element(const ZmHtm_Popup& toaster, std::u16string_view selector) const {
    return FindFirstMatchingDeep(toaster.GetRootElement(), selector);
  }
};

TEST_F(ZmHtm_PopupTest, ShownToastersStandOnEachOtherAndCloseTheGapWhenOneGoes) {
  ZmHtm_Popup* bottom = ShowSized(100);
  Run(kSlideMs);
  ZmHtm_Popup* middle = ShowSized(120);
  Run(kSlideMs);
  ZmHtm_Popup* top = ShowSized(80);
  Run(kSlideMs);
  ASSERT_NE(top, nullptr);
  // Each top edge is the work area's bottom less the heights stacked so far: 1040 - 100 = 940,
  // then 940 - 120 = 820, then 820 - 80 = 740.
  EXPECT_EQ(RectOf(bottom).top, kWorkBottom - 100);
  EXPECT_EQ(RectOf(middle).top, kWorkBottom - 220);
  EXPECT_EQ(RectOf(top).top, kWorkBottom - 300);
  EXPECT_EQ(RectOf(top).right, 1920);
  for (ZmHtm_Popup* each : {bottom, middle, top}) {
    EXPECT_EQ(each->State(), kToasterShown);
  }
  EXPECT_TRUE(Command(*middle, u"close"));
  // The gap closes inside the command, before any message is dispatched: the top edge goes from
  // 740 to 860.
  EXPECT_EQ(RectOf(top).top, kWorkBottom - 180) << "moved down by 120 at once";
  // The manager drops the closed toaster here, so the indexes below count the two that are left,
  // and the pointer to the middle one must not be used any more.
  win32::testing::DispatchPending();
  ASSERT_EQ(manager_.PopupCount(), 2u);
  EXPECT_EQ(RectOf(Toaster(0)).bottom, kWorkBottom);
  EXPECT_EQ(RectOf(Toaster(1)).bottom, RectOf(Toaster(0)).top) << "the two touch";
}

TEST_F(ZmHtm_PopupTest, AToasterSlidesInByItsOwnSizeInStepsOfEight) {
  ZmHtm_Popup* toaster = ShowSized(100);
  ASSERT_NE(toaster, nullptr);
  EXPECT_EQ(toaster->SlideStart().y, kWorkBottom);
  EXPECT_EQ(toaster->Position().y, kWorkBottom) << "it starts hidden behind the taskbar";
  EXPECT_EQ(toaster->State(), kToasterCreated);
  // Long enough for one step, from 1040 to 1032. As 100 is no multiple of 8, the last step has to
  // be cut short for the toaster to rest at exactly 940.
  Run(16);
  EXPECT_EQ(toaster->State(), kToasterSlidingIn);
  EXPECT_EQ(toaster->Position().y, kWorkBottom - 8);
  Run(kSlideMs);
  EXPECT_EQ(toaster->State(), kToasterShown);
  EXPECT_EQ(toaster->Position().y, kWorkBottom - 100);
  EXPECT_TRUE(IsWindowVisible(toaster->Handle()));
  const LONG exStyle = GetWindowLongW(toaster->Handle(), GWL_EXSTYLE);
  EXPECT_NE(exStyle & static_cast<LONG>(WS_EX_TOPMOST), 0);
  EXPECT_NE(exStyle & static_cast<LONG>(WS_EX_NOACTIVATE), 0);
  EXPECT_NE(exStyle & static_cast<LONG>(WS_EX_LAYERED), 0);
  EXPECT_NE(GetActiveWindow(), toaster->Handle()) << "a toaster never takes the activation";
}

TEST_F(ZmHtm_PopupTest, ANotTopmostRequestMakesANotTopmostWindow) {
  ZmPopupMessageParams request = Request(-1);
  request.flags = 0x80;
  ZmHtm_Popup* toaster = ShowRequest(request);
  ASSERT_NE(toaster, nullptr);
  EXPECT_EQ(GetWindowLongW(toaster->Handle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST), 0);
}

TEST_F(ZmHtm_PopupTest, WithTheTaskbarOnTheRightToastersStandSideBySide) {
  win32::Display display;
  // The work area ends 60 pixels short of the 1920 wide screen on the right, which turns the
  // taskbar's edge from the fixture's bottom to right.
  display.workArea = {0, 0, 1860, 1080};
  win32::ScopedDisplay right(display);
  ZmHtm_Popup* first = ShowSized(100);
  Run(kSlideMs);
  ZmHtm_Popup* second = ShowSized(100);
  Run(kSlideMs);
  ASSERT_EQ(GetTaskbarEdge(), kTaskbarRight);
  EXPECT_EQ(RectOf(first).right, 1860);
  // Places now run to the left: with toasters 300 wide the second one ends at 1860 - 300 = 1560.
  EXPECT_EQ(RectOf(second).right, RectOf(first).left);
  EXPECT_EQ(RectOf(second).bottom, 1080);
}

TEST_F(ZmHtm_PopupTest, LifeFiveLeavesFiveSecondsAfterTheSlideInUnlessTheMouseRestsOnIt) {
  ZmHtm_Popup* toaster = ShowSized(100, 6, 5);
  // The five seconds count from the end of the slide, so the test has to stand at just that
  // moment; a fixed run would add part of the slide to the sum.
  ASSERT_TRUE(RunUntilShown(*toaster));
  Run(4900);
  EXPECT_EQ(toaster->State(), kToasterShown);
  // Inside the toaster, which covers 1620 to 1920 across and 940 to 1040 down. The move comes 100
  // ms before the life ends, and the next run passes that end.
  SetCursorPos(1700, kWorkBottom - 50);
  Run(200);
  EXPECT_EQ(toaster->State(), kToasterShown) << "the mouse keeps it";
  Run(6000);
  EXPECT_EQ(toaster->State(), kToasterShown) << "looked at again every 2 s";
  SetCursorPos(0, 0);
  // The looks at the mouse fall at about 5, 7, 9 and 11 s, and the test now stands at 11.1 s. One
  // second later the next look, at 13 s, is still to come, so the toaster is there; the run after
  // that passes it and leaves time for the slide.
  Run(1000);
  EXPECT_EQ(manager_.PopupCount(), 1u);
  Run(1000 + kSlideMs);
  EXPECT_EQ(manager_.PopupCount(), 0u) << "gone within 2 s after the mouse left, slid out";
  // A toaster whose time ran out reports an empty verb, whereas one closed by command reports
  // "close".
  EXPECT_EQ(handler_.results, (std::vector<std::u16string>{u""}));
  EXPECT_NE(manager_.LastPopupTime(), 0u) << "the last-popup time is stamped";
}

TEST_F(ZmHtm_PopupTest, LifeZeroPinsAndTypeNineStays) {
  ZmHtm_Popup* pinned = ShowSized(100, 6, 0);
  Run(kSlideMs);
  // Type 9 outlasts its life of 5 without counting as pinned, so staying and being pinned are two
  // separate things.
  ZmHtm_Popup* staying = ShowSized(100, 9, 5);
  Run(120000);
  EXPECT_EQ(manager_.PopupCount(), 2u);
  EXPECT_TRUE(pinned->IsPinned());
  EXPECT_FALSE(staying->IsPinned());
  EXPECT_EQ(staying->State(), kToasterShown);
}

TEST_F(ZmHtm_PopupTest, PinToggles) {
  factory_->markup = SizedPage(300, 100, "<button id=\"pin\" zm_command=\"pin\"/>");
  ZmHtm_Popup* toaster = ShowRequest(Request(-1, 5));
  Run(kSlideMs);
  const htmlayout::dom::element pin = Element(*toaster, u"#pin");
  EXPECT_TRUE(Command(*toaster, u"pin", pin));
  EXPECT_TRUE(toaster->IsPinned());
  EXPECT_EQ(Attribute(pin, "pinned"), u"1");
  Run(30000);
  EXPECT_EQ(manager_.PopupCount(), 1u);
  EXPECT_TRUE(Command(*toaster, u"pin", pin));
  EXPECT_EQ(Attribute(pin, "pinned"), u"<absent>");
  // Unpinned, the toaster gets its life time back: 6000 ms cover the five seconds and the rest
  // covers the slide out.
  Run(6000 + kSlideMs);
  EXPECT_EQ(manager_.PopupCount(), 0u);
}

// The tests also read #text_wrapper, which is not written here: the toaster makes it when it puts
// a page's text in.
std::string PagedMarkup() {
  return SizedPage(300, 100,
                   "<button id=\"prev\" zm_command=\"prev\"/><span id=\"message_number\"/>"
                   "<button id=\"next\" zm_command=\"next\"/><div id=\"content\"/>");
}

TEST_F(ZmHtm_PopupTest, ASecondPageWhileSlidingInKeepsPageOneAndEnablesNext) {
  factory_->markup = PagedMarkup();
  ZmPopupMessageParams first = Request(3);
  first.text = u"first";
  ZmPopupMessageParams second = Request(3);
  second.text = u"second";
  ZmHtm_Popup* toaster = ShowRequest(first);
  // Enough for a first step but far from the whole slide, so the second request meets a toaster
  // that is still moving.
  Run(20);
  ASSERT_EQ(toaster->State(), kToasterSlidingIn);
  manager_.Show(&second);
  EXPECT_EQ(manager_.PopupCount(), 1u);
  EXPECT_EQ(toaster->PageCount(), 2);
  EXPECT_EQ(toaster->PageIndex(), 0);
  EXPECT_EQ(Element(*toaster, u"#message_number").text(), u"1 / 2");
  EXPECT_FALSE(Element(*toaster, u"#next").get_state(STATE_DISABLED));
  EXPECT_EQ(Element(*toaster, u"#text_wrapper").text(), u"first");
  Run(kSlideMs);
  EXPECT_TRUE(Command(*toaster, u"next"));
  EXPECT_EQ(Element(*toaster, u"#text_wrapper").text(), u"second");
  EXPECT_EQ(Element(*toaster, u"#message_number").text(), u"2 / 2");
  EXPECT_TRUE(Element(*toaster, u"#next").get_state(STATE_DISABLED));
  EXPECT_TRUE(Command(*toaster, u"next")) << "next on the last page is handled";
  EXPECT_EQ(toaster->PageIndex(), 1) << "and changes nothing";
  EXPECT_EQ(Element(*toaster, u"#text_wrapper").text(), u"second");
  EXPECT_TRUE(Command(*toaster, u"prev"));
  EXPECT_EQ(toaster->PageIndex(), 0);
}

TEST_F(ZmHtm_PopupTest, ASecondPageWhileShownJumpsToIt) {
  factory_->markup = PagedMarkup();
  ZmPopupMessageParams first = Request(3);
  first.text = u"first";
  ZmPopupMessageParams second = Request(3);
  second.text = u"second";
  ZmHtm_Popup* toaster = ShowRequest(first);
  Run(kSlideMs);
  // The toaster is at rest now, so the new page is turned to at once; during the slide in it would
  // only raise the page count.
  manager_.Show(&second);
  EXPECT_EQ(toaster->PageIndex(), 1);
  EXPECT_EQ(Element(*toaster, u"#message_number").text(), u"2 / 2");
  EXPECT_EQ(Element(*toaster, u"#text_wrapper").text(), u"second");
  EXPECT_FALSE(Element(*toaster, u"#prev").get_state(STATE_DISABLED));
}

TEST_F(ZmHtm_PopupTest, TheHeadingShowsThePagesTitleAndTheTemplatesHeadingWithoutOne) {
  factory_->markup = SizedPage(300, 100,
                               "<span id=\"heading\">Notification</span><button id=\"prev\" zm_command=\"prev\"/>"
                               "<span id=\"message_number\"/><button id=\"next\" zm_command=\"next\"/>"
                               "<div id=\"content\"/>");
  ZmPopupMessageParams titled = Request(3);
  titled.secondText = u"Threat removed";
  // Without a title of its own this page must bring the template's heading back, so the toaster
  // has to remember that text after the first title has replaced it.
  ZmPopupMessageParams untitled = Request(3);
  ZmHtm_Popup* toaster = ShowRequest(titled);
  Run(kSlideMs);
  EXPECT_EQ(Element(*toaster, u"#heading").text(), u"Threat removed");
  manager_.Show(&untitled);
  EXPECT_EQ(Element(*toaster, u"#heading").text(), u"Notification");
  EXPECT_TRUE(Command(*toaster, u"prev"));
  EXPECT_EQ(Element(*toaster, u"#heading").text(), u"Threat removed");
}

TEST_F(ZmHtm_PopupTest, AThirdRequestWhileTheToasterSlidesOutMakesANewOne) {
  ZmHtm_Popup* toaster = ShowSized(100, 3, 1);
  ASSERT_TRUE(RunUntilShown(*toaster));
  // The life of 1 ends 1000 ms after the slide in, which leaves 20 ms of the slide out: the
  // toaster is leaving but not yet gone. A page added now would vanish with it.
  Run(1020);
  ASSERT_EQ(toaster->State(), kToasterSlidingOut);
  const ZmPopupMessageParams third = Request(3);
  manager_.Show(&third);
  EXPECT_EQ(manager_.PopupCount(), 2u);
}

TEST_F(ZmHtm_PopupTest, TheFiftySecondPageIsDroppedAndItsHandlerHearsOnce) {
  ZmHtm_Popup* toaster = ShowSized(100, 2, 5);
  const ZmPopupMessageParams page = Request(2);
  // The toaster already holds page one, so these kMaxToasterPages further requests are one too
  // many, and just the last of them is reported as an error.
  for (int i = 1; i < kMaxToasterPages + 1; ++i) {
    manager_.Show(&page);
  }
  EXPECT_EQ(toaster->PageCount(), kMaxToasterPages);
  EXPECT_EQ(handler_.closed, (std::vector<int>{kPopupClosedShowError}));
}

TEST_F(ZmHtm_PopupTest, TheTwentyFirstToasterIsDropped) {
  for (int i = 0; i < 21; ++i) {
    // Twenty toasters of 20 pixels take 400 of the 1040 available, so the last one is refused for
    // the count and not for lack of room.
    ShowSized(20, -1, 5);
  }
  EXPECT_EQ(manager_.PopupCount(), 20u);
  EXPECT_EQ(handler_.closed, (std::vector<int>{kPopupClosedShowError}));
}

TEST_F(ZmHtm_PopupTest, AMissingTemplateMakesNoToasterAndTellsTheHandler) {
  // The fixture's factory serves written markup whatever the template is called, so a missing
  // template shows only with another factory.
  ZmToasterManager plain{std::make_shared<ZmAnyToasterFactory<ZmHtm_Popup>>()};
  app_->toasterManager = nullptr;
  ZmPopupMessageParams request = Request(-1);
  request.templateId = u"IDR_HTM_NO_SUCH_TOASTER";
  plain.Show(&request);
  EXPECT_EQ(plain.PopupCount(), 0u);
  EXPECT_EQ(handler_.closed, (std::vector<int>{kPopupClosedShowError}));
}

TEST_F(ZmHtm_PopupTest, AProgressToasterHasNoLifeTimerAndItsCloseStopsProgressToasters) {
  factory_->markup = SizedPage(300, 100,
                               "<progress id=\"progress\" max=\"100\"/><span id=\"percents\"/>"
                               "<button id=\"resume\"/><button id=\"pause\"/><button id=\"stop\"/>");
  ZmHtm_Popup* toaster = ShowRequest(Request(4, 5));
  // Type 4 disregards the life of 5 s given in the request: a whole minute passes and the toaster
  // stays, though it is not pinned.
  Run(60000);
  ASSERT_EQ(manager_.PopupCount(), 1u);
  EXPECT_FALSE(toaster->IsPinned());
  const htmlayout::dom::element body = Element(*toaster, u"body");
  // Negative values are states and not percentages. Resume is offered only while paused, pause and
  // stop only while running.
  struct {
    int value;
    const char16_t* status;
    bool resume;
    bool pause;
    bool stop;
  } const steps[] = {{-1, u"paused", true, false, false},
                     {-2, u"stopped", false, false, false},
                     {50, u"running", false, true, true},
                     {100, u"done", false, false, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.value);
    ::SendMessageW(toaster->Handle(), WM_APP, EventCode(AppEvent::kScanProgress), step.value);
    EXPECT_EQ(Attribute(body, "progress_stat"), step.status);
    // A button is shown when it has no "hidden" attribute, so the helper's marker for an absent
    // attribute stands for visible.
    EXPECT_EQ(Attribute(Element(*toaster, u"#resume"), "hidden") == u"<absent>", step.resume);
    EXPECT_EQ(Attribute(Element(*toaster, u"#pause"), "hidden") == u"<absent>", step.pause);
    EXPECT_EQ(Attribute(Element(*toaster, u"#stop"), "hidden") == u"<absent>", step.stop);
  }
  EXPECT_EQ(Element(*toaster, u"#percents").text(), u"100%");
  EXPECT_EQ(Element(*toaster, u"#progress").get_value().get(0), 100);
  ::SendMessageW(toaster->Handle(), WM_APP, EventCode(AppEvent::kScanProgress), 50);
  // A value that comes after 100 is still taken, so reaching the end does not freeze the display.
  EXPECT_EQ(Element(*toaster, u"#percents").text(), u"50%");
  EXPECT_TRUE(Command(*toaster, u"close"));
  // The flag belongs to the manager, so closing this one toaster affects progress toasters as a
  // whole.
  EXPECT_FALSE(manager_.scanProgressAllowed);
}

// The Part restarts the life timer at 100 ms on every click; a progress toaster has no life time, so a click
// on it must not start one.
TEST_F(ZmHtm_PopupTest, AClickOnAProgressToasterDoesNotSendItAway) {
  factory_->markup = SizedPage(300, 100, "<button id=\"pause\"/><button id=\"stop\"/>");
  ZmHtm_Popup* progress = ShowRequest(Request(4, 5));
  // The counterpart: with a life of 60 s it would outlast the run below, so its going shows that
  // the click really did shorten the timer.
  ZmHtm_Popup* plain = ShowRequest(Request(6, 60));
  ASSERT_TRUE(RunUntilShown(*progress));
  ASSERT_TRUE(RunUntilShown(*plain));
  for (ZmHtm_Popup* toaster : {progress, plain}) {
    // The record goes through the window's message instead of the Command helper. SendMessage
    // returns only after the record has been handled, so it may live on the stack.
    ZmBehavCommandRecord record{};
    record.code = kCommandCodeButton;
    htmlui::SetRecordText(record.command, u"app:pause");
    record.element = Element(*toaster, u"#pause");
    ::SendMessageW(toaster->Handle(), WM_ZM_BEHAVIOR_COMMAND, kCommandCodeButton, reinterpret_cast<LPARAM>(&record));
  }
  Run(1000);
  ASSERT_EQ(manager_.PopupCount(), 1u) << "a toaster with a life time re-checks the mouse after a click and leaves";
  EXPECT_EQ(Toaster(0), progress);
  EXPECT_EQ(progress->State(), kToasterShown);
}

TEST_F(ZmHtm_PopupTest, OneButtonClosesUnlessNoCloseAndTwoButtonsStay) {
  // In the third case the link of class "hyper" counts as a second button, so the toaster stays
  // open without any noclose.
  struct {
    const char* buttons;
    bool closes;
  } const cases[] = {
      {"<button id=\"b1\" zm_command=\"app:open_main_window\"/>", true},
      {"<button id=\"b1\" zm_command=\"app:open_main_window\" noclose=\"1\"/>", false},
      {"<button id=\"b1\" zm_command=\"app:open_main_window\"/><a class=\"hyper\" zm_command=\"app:x\"/>", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.buttons);
    factory_->markup = SizedPage(300, 100, each.buttons);
    ZmHtm_Popup* toaster = ShowRequest(Request(-1, 5));
    Run(kSlideMs);
    // False even where the toaster closes, because the command itself still has to be run.
    EXPECT_FALSE(Command(*toaster, u"app:open_main_window", Element(*toaster, u"#b1")));
    EXPECT_EQ(toaster->State() == kToasterClosed, each.closes);
    manager_.CloseAll();
  }
}

TEST_F(ZmHtm_PopupTest, CommandsThatLeaveCloseAndRunOn) {
  for (const char16_t* text : {u"app:open_url", u"load_page:page_scan", u"app:start_browser_cleanup"}) {
    SCOPED_TRACE(crt::Utf16ToUtf8(text));
    // The page has no button, so these commands close the toaster by themselves and not through
    // the rule for a single button.
    ZmHtm_Popup* toaster = ShowSized(100);
    Run(kSlideMs);
    EXPECT_FALSE(Command(*toaster, text));
    EXPECT_EQ(toaster->State(), kToasterClosed);
    manager_.CloseAll();
  }
}

TEST_F(ZmHtm_PopupTest, AWideOneLineBodyWraps) {
  factory_->markup = SizedPage(300, 100, "<div id=\"content\"/>");
  ZmPopupMessageParams wide = Request(-1);
  wide.text = u"A message long enough to be far wider than two hundred and thirty five pixels on one line";
  ZmHtm_Popup* toaster = ShowRequest(wide);
  // No style means that the long text may wrap; the short text below is held on one line by
  // nowrap.
  EXPECT_EQ(Attribute(Element(*toaster, u"#text_wrapper"), "style"), u"<absent>");
  ZmPopupMessageParams narrow = Request(-1);
  narrow.text = u"Short";
  ZmHtm_Popup* second = ShowRequest(narrow);
  EXPECT_EQ(Attribute(Element(*second, u"#text_wrapper"), "style"), u"white-space:nowrap;");
}

TEST_F(ZmHtm_PopupTest, TheBodyCarriesTheStyleAndTheFlagsOfTheRequest) {
  factory_->markup = SizedPage(300, 100, "<div id=\"content\"/>");
  // Types 5 and 12 share the warning style, and -1 gets the same info style as 0.
  struct {
    int32_t type;
    const char16_t* style;
  } const styles[] = {{1, u"zra"},     {2, u"update"},   {3, u"alert"}, {4, u"progress"},
                      {5, u"warning"}, {12, u"warning"}, {0, u"info"},  {-1, u"info"}};
  for (const auto& each : styles) {
    SCOPED_TRACE(each.type);
    ZmPopupMessageParams request = Request(each.type);
    // The two flags come out as submit and more_info. The exclude attribute is still written, as
    // "0", so a flag that is not set differs from a missing attribute.
    request.flags = 0x2 | 0x10;
    request.initParam = u"init";
    ZmHtm_Popup* toaster = ShowRequest(request);
    const htmlayout::dom::element body = Element(*toaster, u"body");
    EXPECT_EQ(Attribute(body, "style_modifier"), each.style);
    EXPECT_EQ(Attribute(body, "init_param"), u"init");
    EXPECT_EQ(Attribute(body, "submit"), u"1");
    EXPECT_EQ(Attribute(body, "more_info"), u"1");
    EXPECT_EQ(Attribute(body, "exclude"), u"0");
    EXPECT_EQ(toaster->InitPageParam1(), u"init");
    manager_.CloseAll();
  }
}

TEST_F(ZmHtm_PopupTest, TheTopPanelTakesOverTheDefaultCommand) {
  factory_->markup = SizedPage(300, 100, "<a id=\"more\" default_command zm_command=\"app:more\"/>");
  ZmHtm_Popup* toaster = ShowRequest(Request(-1));
  // The command moves and is not copied: the panel gains it and the link loses it, so only one
  // element carries it.
  EXPECT_EQ(Attribute(Element(*toaster, u"#top_panel"), "zm_command"), u"app:more");
  EXPECT_EQ(Attribute(Element(*toaster, u"#more"), "zm_command"), u"<absent>");
  factory_->markup =
      SizedPage(300, 100, "<a id=\"more\" default_command zm_command=\"app:more\" style=\"visibility:hidden\"/>");
  // A hidden link hands nothing over; otherwise the whole panel would offer a command that the
  // user cannot see.
  ZmHtm_Popup* hidden = ShowRequest(Request(-1));
  EXPECT_EQ(Attribute(Element(*hidden, u"#top_panel"), "zm_command"), u"<absent>");
}

TEST_F(ZmHtm_PopupTest, RightToLeftForTheFourLanguages) {
  for (const DWORD language : {1025u, 1037u, 1056u, 1065u, 1033u}) {
    SCOPED_TRACE(language);
    // Set before the toaster is made, which takes its direction from the language at that time.
    // 1033 comes last, as the left-to-right case.
    htmlui::SetUiLanguageId(language);
    ZmHtm_Popup* toaster = ShowSized(100);
    const bool rightToLeft = language != 1033u;
    EXPECT_EQ(Attribute(toaster->GetRootElement(), "dir"), rightToLeft ? u"rtl" : u"ltr");
    manager_.CloseAll();
  }
}

TEST_F(ZmHtm_PopupTest, AfterTheWindowIsGoneTheOffersRunAndTheHandlerHearsTheLastVerb) {
  ZmPopupMessageParams rescue = Request(-1);
  // Both offers are asked for at once to see which one wins; the second half sets 0x8 alone and
  // gets the boot-time scan.
  rescue.flags = 0x400 | 0x8;
  ZmHtm_Popup* toaster = ShowRequest(rescue);
  Run(kSlideMs);
  // Moves the clock without dispatching, so the closing gets a tick of its own and the time
  // checked below cannot stem from the showing.
  clock_.Advance(1000);
  EXPECT_TRUE(Command(*toaster, u"close"));
  win32::testing::DispatchPending();
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:offer_rescuedisk"}));
  EXPECT_TRUE(app_->Calls(u"PostAppCommand").empty()) << "the rescue disc wins";
  EXPECT_EQ(handler_.results, (std::vector<std::u16string>{u"close"}));
  EXPECT_EQ(manager_.LastPopupTime(), clock_.TickCount());

  ZmPopupMessageParams bootScan = Request(-1);
  bootScan.flags = 0x8;
  ZmHtm_Popup* second = ShowRequest(bootScan);
  second->Close();
  win32::testing::DispatchPending();
  EXPECT_EQ(app_->Calls(u"PostAppCommand"), (std::vector<std::u16string>{u"app:offer_boottime_scan"}));
}

TEST_F(ZmHtm_PopupTest, CloseAllLeavesNoToasterOnScreen) {
  // Handles are kept instead of toasters, because CloseAll ends the toasters while IsWindow can
  // still be asked about a handle.
  std::vector<HWND> windows;
  for (int height : {100, 120, 80}) {
    windows.push_back(ShowSized(height)->Handle());
  }
  Run(kSlideMs);
  // Checked beforehand, so that the null after CloseAll proves that the copy was cleared and not
  // that it never existed.
  ASSERT_NE(manager_.LastShown(), nullptr);
  manager_.CloseAll();
  for (HWND window : windows) {
    EXPECT_FALSE(IsWindow(window));
  }
  EXPECT_EQ(manager_.LastShown(), nullptr);
  EXPECT_EQ(manager_.PopupCount(), 0u);
}

TEST_F(ZmHtm_PopupTest, TheLastShownCopyMakesAPlainToasterAgain) {
  ZmPopupMessageParams request = Request(-1);
  // Factory and owner are given real values, so that the null and the 0 in the copy show that both
  // were dropped from it.
  request.factory = factory_;
  request.ownerId = 9;
  ShowRequest(request);
  ASSERT_NE(manager_.LastShown(), nullptr);
  EXPECT_EQ(manager_.LastShown()->factory, nullptr);
  EXPECT_EQ(manager_.LastShown()->ownerId, 0);
}

TEST_F(ZmHtm_PopupTest, AToasterLeavingSlidesBehindTheOthers) {
  // Life 0 pins this one, so only the second toaster leaves.
  ZmHtm_Popup* staying = ShowSized(100, 7, 0);
  ASSERT_TRUE(RunUntilShown(*staying));
  ZmHtm_Popup* leaving = ShowSized(100, 6, 1);
  ASSERT_TRUE(RunUntilShown(*leaving));
  Run(1020);
  ASSERT_EQ(leaving->State(), kToasterSlidingOut);
  // GW_HWNDNEXT gives the window just below in the stacking order, so the leaving toaster passes
  // behind the one that stays and does not cover it.
  EXPECT_EQ(GetWindow(staying->Handle(), GW_HWNDNEXT), leaving->Handle()) << "directly below the other";
}

}  // namespace
}  // namespace toasters::testing
