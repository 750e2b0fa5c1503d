/*
 * Drives an HTML window with behaviour commands, element events and scripting calls, and checks
 * where each one ends up. The fixture attaches a small page below the main window; its helpers
 * build a command record, an event or a script call and hand it straight to the window's handlers.
 * A command is offered to the window first and reaches the application's runCommand when the
 * window declines it. The tracking sink, the recording application and the win32 recorders keep
 * what happened, and the tests compare them with the expected texts and elements.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "hlengine/EventApi.h"
#include "hlengine/Value.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"

namespace {

using htmlui::testing::HtmlWindowTest;

// An HTML window in a child of the main window that keeps the commands offered
// to it.
class CommandWindow : public ZmHtm_Base {
 public:
  bool HandleHtmlCommand(ZmHtm_Command& command) override {
    offered.push_back(command.Text());
    return handles;
  }
  HELEMENT Find(const char16_t* selector) const { return GetRootElement().find_first(selector); }

  std::vector<std::u16string> offered;
  // False declines a command, which sends it on to the application; the text is kept in offered
  // either way.
  bool handles = false;
};

// Is the tracking sink for as long as it lives. The destructor takes the pointer back, so tracking
// never reaches a destroyed object.
class TrackedActions : public htmlui::UiTrackingSink {
 public:
  TrackedActions() { htmlui::SetUiTrackingSink(this); }
  ~TrackedActions() override { htmlui::SetUiTrackingSink(nullptr); }
  void TrackEvent(const htmlui::UiTrackingEvent& event) override { actions.push_back(event.action); }
  std::vector<std::u16string> actions;
};

class HtmlWindowEventsTest : public HtmlWindowTest {
 protected:
  HtmlWindowEventsTest() {
    // One element for each source of a command: zm_command beside an id, an id alone, a name
    // alone, and a paragraph with none of them.
    window_.SetHtmlText(
        "<html><body><button id=scan zm_command='app:scan'>s</button><button "
        "id=app:open>o</button>"
        "<p name=app:named>n</p><p class=bare>b</p></body></html>");
    window_.AttachHtml(u"", nullptr, true, MainHwnd());
  }

  // Resets the shared record first, so nothing of an earlier, longer command is left behind the
  // new text. The text has to fit the command field, and the returned reference shows the next
  // command after another call.
  ZmBehavCommandRecord& Record(std::u16string_view command) {
    record_ = {};
    std::copy(command.begin(), command.end(), record_.command);
    record_.element = window_.Find(u"#scan");
    return record_;
  }
  LRESULT SendRecord(WPARAM code, std::u16string_view command) {
    return window_.OnBehaviorCommand(code, reinterpret_cast<LPARAM>(&Record(command)));
  }
  // Passes the event to the window directly, with the found element as both source and target. The
  // event code may carry flag bits such as SINKING or HANDLED; the result is the window's answer
  // whether it took the event.
  BOOL Click(const char16_t* selector, UINT event = BUTTON_CLICK) {
    const HELEMENT target = window_.Find(selector);
    BEHAVIOR_EVENT_PARAMS params;
    params.cmd = event;
    params.heTarget = target;
    params.he = target;
    return window_.handle_event(target, params);
  }

  CommandWindow window_;
  ZmBehavCommandRecord record_{};
  // Declared after the window, so it is destroyed first and the sink is cleared while the window
  // still exists.
  TrackedActions tracked_;
};

TEST_F(HtmlWindowEventsTest, ADefaultRouteRecordIsTrackedOfferedAndRunWhenTheWindowDeclines) {
  // The window declines here, so the 1 comes from the application, whose commandAnswer the base
  // fixture sets to true.
  EXPECT_EQ(SendRecord(kCommandCodeDefaultRoute, u"app:scan"), 1);
  EXPECT_EQ(window_.offered, (std::vector<std::u16string>{u"app:scan"}));
  EXPECT_EQ(tracked_.actions, (std::vector<std::u16string>{u"app:scan"}));
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:scan"}));
}

TEST_F(HtmlWindowEventsTest, ACommandTheWindowHandlesDoesNotRun) {
  window_.handles = true;
  EXPECT_EQ(SendRecord(kCommandCodeButton, u"app:scan"), 1);
  EXPECT_EQ(window_.offered, (std::vector<std::u16string>{u"app:scan"}));
  // The window's own answer settles the command: the 1 above comes without the application being
  // asked.
  EXPECT_TRUE(app_->Calls(u"runCommand").empty());
}

TEST_F(HtmlWindowEventsTest, ACommandNobodyTakesIsAnsweredZero) {
  app_->commandAnswer = false;
  // Zero tells the sender that neither took the command, although the application was asked, as
  // the next check shows.
  EXPECT_EQ(SendRecord(kCommandCodeHyperlink, u"app:scan"), 0);
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:scan"}));
}

TEST_F(HtmlWindowEventsTest, OtherCodesAndEmptyCommandsAreNotCommands) {
  EXPECT_EQ(SendRecord(3, u"app:scan"), 0);
  EXPECT_EQ(SendRecord(kCommandCodeDefaultRoute, u""), 0);
  // An LPARAM of zero is a null record, which has to be answered without being read.
  EXPECT_EQ(window_.OnBehaviorCommand(kCommandCodeDefaultRoute, 0), 0);
  EXPECT_TRUE(window_.offered.empty());
  EXPECT_TRUE(tracked_.actions.empty());
}

TEST_F(HtmlWindowEventsTest, ACommandFillingTheWholeFieldIsReadNoFurther) {
  // Fills the command field to its last unit, so no terminating zero ends the text, and puts y
  // into the name field, so that reading on into it would show. The length must therefore come
  // from the field's size: the offered text has exactly kCommandRecordTextUnits units and holds no
  // y.
  Record(u"");
  std::fill(std::begin(record_.command), std::end(record_.command), u'x');
  std::copy_n(u"app:", 4, record_.command);
  std::fill(std::begin(record_.name), std::end(record_.name), u'y');
  window_.handles = true;
  window_.OnBehaviorCommand(kCommandCodeDefaultRoute, reinterpret_cast<LPARAM>(&record_));
  ASSERT_EQ(window_.offered.size(), 1u);
  EXPECT_EQ(window_.offered[0].size(), kCommandRecordTextUnits);
  EXPECT_EQ(window_.offered[0].find(u'y'), std::u16string::npos);
}

struct ClickCase {
  const char16_t* selector;
  const char16_t* command;
};

class ClickCommandTest : public HtmlWindowEventsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCommandTest, TheCommandIsTheZmCommandElseTheIdElseTheName) {
  window_.handles = true;
  EXPECT_TRUE(Click(GetParam().selector));
  EXPECT_EQ(window_.offered, (std::vector<std::u16string>{GetParam().command}));
  EXPECT_EQ(tracked_.actions, (std::vector<std::u16string>{GetParam().command}));
}

// The first button has both attributes and yields app:scan rather than its id scan. The second has
// only its id, and the selector p finds the first paragraph, which has only a name.
INSTANTIATE_TEST_SUITE_P(Attributes, ClickCommandTest,
                         ::testing::Values(ClickCase{u"#scan", u"app:scan"},
                                           ClickCase{u"button:nth-child(2)", u"app:open"},
                                           ClickCase{u"p", u"app:named"}));

TEST_F(HtmlWindowEventsTest, AMenuChoiceRunsLikeAClick) {
  // The window declines, so the choice goes on to the application, whose answer makes the event
  // handled.
  EXPECT_TRUE(Click(u"#scan", MENU_ITEM_CLICK));
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:scan"}));
}

TEST_F(HtmlWindowEventsTest, AClickOnAnElementWithoutCommandIdOrNameIsNeitherHandledNorTracked) {
  EXPECT_FALSE(Click(u".bare"));
  EXPECT_TRUE(window_.offered.empty());
  EXPECT_TRUE(tracked_.actions.empty());
}

TEST_F(HtmlWindowEventsTest, AClickedCheckBoxTellsAccessibilityClientsOfItsSelection) {
  window_.SetHtmlText(
      "<html><body><input type=checkbox id=box><button "
      "id=plain>p</button></body></html>");
  window_.AttachHtml(u"", nullptr, true, MainHwnd());
  // Drops whatever attaching the page recorded, so that the checks below see only the clicks.
  win32::ClearRecorders();
  // The plain button comes first: a click alone must not raise a selection event.
  Click(u"#plain");
  EXPECT_TRUE(win32::RecordedWinEvents().empty());
  Click(u"#box");
  const std::vector<win32::WinEventCall> events = win32::RecordedWinEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_SELECTION);
  EXPECT_EQ(events[0].window, window_.GetHwnd());
  // The object id is the element's uid, which ties the event to the check box and not just to the
  // window.
  EXPECT_EQ(events[0].objectId, static_cast<LONG>(htmlayout::dom::element(window_.Find(u"#box")).get_element_uid()));
}

TEST_F(HtmlWindowEventsTest, EventsGoToTheTracerOnlyWhileTheApplicationTracesThem) {
  // The sinking phase runs no command, so the tracing checked here does not depend on one being
  // carried out.
  Click(u"#scan", BUTTON_CLICK | SINKING);
  EXPECT_TRUE(app_->Calls(u"TrackPageView").empty());
  app_->uiEventTracing = true;
  Click(u"#scan", BUTTON_CLICK | SINKING);
  // The traced text holds the element's tag in braces, followed by its command.
  EXPECT_EQ(app_->Calls(u"TrackPageView"), (std::vector<std::u16string>{u"[] {button} app:scan"}));
}

// The announced element can differ from the target: a changed list is the target of its event, but
// its selected option is what gets announced.
struct ActiveItemCase {
  UINT event;
  const char16_t* target;
  const char16_t* announced;  // null: nothing is announced
};

class ActiveItemTest : public HtmlWindowEventsTest, public ::testing::WithParamInterface<ActiveItemCase> {};

TEST_P(ActiveItemTest, TheActiveItemOfAListOrMenuIsAnnouncedAsFocused) {
  window_.SetHtmlText(
      "<html><body><menu><li id=item>i</li></menu><select id=list><option id=first>a</option>"
      "<option id=chosen selected>b</option></select><select id=emptylist></select><p id=text>t</p></body></html>");
  window_.AttachHtml(u"", nullptr, true, MainHwnd());
  win32::ClearRecorders();
  // Announcing does not consume the event, so the answer is FALSE in every case, with or without
  // an announcement.
  EXPECT_FALSE(Click(GetParam().target, GetParam().event));
  const std::vector<win32::WinEventCall> events = win32::RecordedWinEvents();
  if (GetParam().announced == nullptr) {
    EXPECT_TRUE(events.empty());
    return;
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(events[0].window, window_.GetHwnd());
  EXPECT_EQ(events[0].objectId,
            static_cast<LONG>(htmlayout::dom::element(window_.Find(GetParam().announced)).get_element_uid()));
}

// A changed selection is announced only once the event carries HANDLED: the same list without the
// flag stays silent. An empty list has no option to announce, and an active paragraph is neither a
// list entry nor a menu entry.
INSTANTIATE_TEST_SUITE_P(Targets, ActiveItemTest,
                         ::testing::Values(ActiveItemCase{MENU_ITEM_ACTIVE, u"#item", u"#item"},
                                           ActiveItemCase{MENU_ITEM_ACTIVE, u"#first", u"#first"},
                                           ActiveItemCase{SELECT_SELECTION_CHANGED | HANDLED, u"#list", u"#chosen"},
                                           ActiveItemCase{SELECT_SELECTION_CHANGED | HANDLED, u"#emptylist", nullptr},
                                           ActiveItemCase{MENU_ITEM_ACTIVE, u"#text", nullptr},
                                           ActiveItemCase{SELECT_SELECTION_CHANGED, u"#list", nullptr}));

TEST_F(HtmlWindowEventsTest, ClicksAlreadyHandledOrInTheSinkingPhaseAreLeftAlone) {
  // The same click without a flag runs app:scan; either flag bit is enough to make the window pass
  // it by.
  EXPECT_FALSE(Click(u"#scan", BUTTON_CLICK | HANDLED));
  EXPECT_FALSE(Click(u"#scan", BUTTON_CLICK | SINKING));
  EXPECT_TRUE(window_.offered.empty());
}

// A scripting call with text arguments; the result stays valid as long as the
// call.
class ScriptCall {
 public:
  // The parameters point into name_ and raw_, and values_ keeps the argument values alive behind
  // the raw ones. A copy of the object would still point into the original, so it has to stay
  // where it was built.
  ScriptCall(const char* name, std::vector<std::u16string> arguments) : name_(name) {
    for (const std::u16string& argument : arguments) {
      values_.emplace_back(argument);
    }
    for (const json::value& value : values_) {
      raw_.push_back(value.raw());
    }
    params_.method_name = name_.c_str();
    params_.argc = static_cast<UINT>(raw_.size());
    // Taken last, because a growing vector moves its elements and would leave argv pointing at the
    // old place.
    params_.argv = raw_.data();
  }
  // The result belongs to the caller of the method, so it is released here, after the last use of
  // Result.
  ~ScriptCall() { ValueClear(&params_.retval); }
  XCALL_PARAMS& Params() { return params_; }
  json::value Result() const { return json::value::from(params_.retval); }

 private:
  std::string name_;
  std::vector<json::value> values_;
  std::vector<VALUE> raw_;
  XCALL_PARAMS params_;
};

class ScriptingTest : public HtmlWindowEventsTest {
 protected:
  BOOL Call(ScriptCall& call) { return window_.handle_scripting_call(window_.Find(u"#scan"), call.Params()); }
  // Makes a call that must be handled and must answer with a string. The text is returned by
  // value, since the call and its result end with this function; the method name in the messages
  // tells which call failed.
  std::u16string TextOf(const char* name, std::vector<std::u16string> arguments = {}) {
    ScriptCall call(name, std::move(arguments));
    EXPECT_TRUE(Call(call)) << name;
    EXPECT_TRUE(call.Result().is_string()) << name;
    return call.Result().get_string();
  }
};

TEST_F(ScriptingTest, TheWindowsStateIsReadByName) {
  window_.SetInitPageParams(u"first", u"second");
  window_.SetContext(u"task", u"42");
  EXPECT_EQ(TextOf("GetInitPageParam1"), u"first");
  EXPECT_EQ(TextOf("GetInitPageParam2"), u"second");
  EXPECT_EQ(TextOf("GetContextType"), u"task");
  EXPECT_EQ(TextOf("GetContextID"), u"42");
}

TEST_F(ScriptingTest, ArgumentsComeFromThisPageOrTheNamedOneAndAbsentOnesAreEmpty) {
  const std::u16string other = u"res:other.htm";
  // The same name is set for two pages with different values. With one argument the current page
  // is searched, so mode gives quick; with two the page comes first, so the other page gives full.
  window_.SetArg(u"mode", u"quick");
  window_.SetArg(u"mode", u"full", &other);
  EXPECT_EQ(TextOf("GetArg", {u"mode"}), u"quick");
  EXPECT_EQ(TextOf("GetArg", {other, u"mode"}), u"full");
  EXPECT_EQ(TextOf("GetArg", {u"missing"}), u"");

  // Three arguments fit neither form, and the call is left unhandled instead of being cut down to
  // two.
  ScriptCall three("GetArg", {other, u"mode", u"x"});
  EXPECT_FALSE(Call(three));
}

TEST_F(ScriptingTest, NamesMatchExactlyAndUnknownOnesAreLeftUnhandled) {
  // Differs from GetArg in its capitals only.
  ScriptCall lower("getarg", {u"mode"});
  ScriptCall unknown("NoSuchMethod", {});
  EXPECT_FALSE(Call(lower));
  EXPECT_FALSE(Call(unknown));
}

TEST_F(ScriptingTest, SendZmCommandIsOfferedToTheWindowThenRunsUntracked) {
  ScriptCall call("SendZmCommand", {u"app:update"});
  EXPECT_TRUE(Call(call));
  EXPECT_EQ(window_.offered, (std::vector<std::u16string>{u"app:update"}));
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:update"}));
  EXPECT_TRUE(tracked_.actions.empty());

  // A missing and an empty argument both count as handled but offer nothing, so the one offer left
  // is that of the first call.
  ScriptCall empty("SendZmCommand", {});
  EXPECT_TRUE(Call(empty));
  ScriptCall blank("SendZmCommand", {u""});
  EXPECT_TRUE(Call(blank));
  EXPECT_EQ(window_.offered.size(), 1u) << "nothing happens without a text";
}

TEST_F(ScriptingTest, SetHtmlReplacesTheContentOfTheElementWithThatId) {
  ScriptCall call("SetHtml", {u"scan", u"<b id=bold>\u00e9t\u00e9</b>"});
  EXPECT_TRUE(Call(call));
  EXPECT_TRUE(call.Result().is_undefined());
  // The element can be found only if the argument was parsed as markup and not shown as plain
  // text.
  ASSERT_NE(window_.Find(u"#bold"), nullptr);
  // An id that the page lacks is no error to the script: the call is still handled.
  ScriptCall missing("SetHtml", {u"nowhere", u"<i>x</i>"});
  EXPECT_TRUE(Call(missing));
}

// A loader that has a text for the number 42 only.
class NumberedTexts : public kdw::common_ui::ResourceLoader {
 public:
  // For other numbers the text stays untouched, and the false answer makes InitIPMUrl fall back to
  // its argument.
  bool LoadById(UINT number, std::u16string& text) override {
    if (number == 42) {
      text = u"text 42";
    }
    return false;
  }
};

TEST_F(ScriptingTest, InitIPMUrlTakesANumbersTextFromTheApplicationsLoader) {
  EXPECT_EQ(TextOf("InitIPMUrl", {u"42"}), u"42") << "without an application the argument stands";
  // Constructing the application is enough for the next calls to find its loader; nothing is
  // handed to the window.
  UIApp app(std::make_unique<NumberedTexts>());
  EXPECT_EQ(TextOf("InitIPMUrl", {u"42"}), u"text 42");
  EXPECT_EQ(TextOf("InitIPMUrl", {u"7"}), u"7") << "no text: the argument";
  // Ends in 42 but is not a number as a whole, so the loader's text is not used.
  EXPECT_EQ(TextOf("InitIPMUrl", {u"https://example.com/42"}), u"https://example.com/42");
  EXPECT_EQ(TextOf("InitIPMUrl", {u""}), u"");
}

}  // namespace
