/*
 * Checks the tracking text that is made from an element event: the page URL, the kind of control,
 * a label and, for controls with a value, that value in parentheses. Events are built by hand for
 * elements of a loaded page, so no input is simulated. The last test sends such events through
 * TrackElementEvent and looks at what reaches the application object.
 */
#include "htmlui/commands/UiEventTracer.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestPage.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace {

using hlengine::testing::TestPage;

// The command code carries its phase in flag bits. A sinking event is on its way down to the
// target, before the target itself has handled it.
constexpr UINT kSinkingClick = UINT{BUTTON_CLICK} | UINT{SINKING};
// The selection change counts once it carries the handled flag.
constexpr UINT kHandledSelection = UINT{SELECT_SELECTION_CHANGED} | UINT{HANDLED};

BEHAVIOR_EVENT_PARAMS Event(UINT cmd, HELEMENT target) {
  BEHAVIOR_EVENT_PARAMS event;
  event.cmd = cmd;
  event.heTarget = target;
  event.he = target;
  return event;
}

std::string Text(UINT cmd, HELEMENT target, std::u16string_view url = u"res:main.htm") {
  const auto text = htmlui::ElementEventTrackingText(Event(cmd, target), url);
  // The marker stands for an event that yields no text at all.
  return text ? crt::Utf16ToUtf8(*text) : "<untracked>";
}

TEST(UiEventTracerTest, ClicksNameTheControlByCommandIdOrName) {
  TestPage page(R"(<html><body><a id=cmd zm_command="app:scan" name=n>s</a><a id=byid>i</a>
                   <a name=byname>n</a><a>none</a><a id=empty zm_command="">e</a></body></html>)");
  // This link has a command, an id and a name, so the result shows that the command goes first.
  // The id comes next and the name last.
  EXPECT_EQ(Text(kSinkingClick, page.Find(u"#cmd")), "[res:main.htm] {button} app:scan");
  EXPECT_EQ(Text(MENU_ITEM_CLICK, page.Find(u"#cmd")), "[res:main.htm] {menu item} app:scan");
  EXPECT_EQ(Text(kSinkingClick, page.Find(u"#byid")), "[res:main.htm] {button} byid");
  EXPECT_EQ(Text(kSinkingClick, page.Find(u"[name=byname]")), "[res:main.htm] {button} byname");
  // An empty command counts as none, and the id takes its place.
  EXPECT_EQ(Text(kSinkingClick, page.Find(u"#empty")), "[res:main.htm] {button} empty");
  EXPECT_EQ(Text(kSinkingClick, page.Find(u"a:nth-child(4)")), "<untracked>") << "no label";
}

TEST(UiEventTracerTest, OnlySinkingButtonClicksMenuChoicesAndHandledSelectionChangesAreTracked) {
  TestPage page(R"(<html><body><a id=cmd>s</a></body></html>)");
  EXPECT_EQ(Text(BUTTON_CLICK, page.Find(u"#cmd")), "<untracked>");
  // The rule is the reverse of the one for buttons: a menu choice is tracked without the sinking
  // flag and ignored with it.
  EXPECT_EQ(Text(UINT{MENU_ITEM_CLICK} | UINT{SINKING}, page.Find(u"#cmd")), "<untracked>");
  EXPECT_EQ(Text(SELECT_SELECTION_CHANGED, page.Find(u"#cmd")), "<untracked>");
}

// The label is taken from the target's parent: its RW binding for the first control, its id for
// the second and its class for the third.
TEST(UiEventTracerTest, SelectionChangesNameTheParentAndTheCurrentValue) {
  TestPage page(R"(<html><body>
      <div RW="dword:zemrocfg://zemro5/Common/Mode" id=p1><select id=s><option value=a>A</option>
        <option value=b id=cur>B</option></select></div>
      <div class=wrap><span id=other>x</span></div>
      <div id=p3><widget type="select-dropdown" id=w><option value=z id=wcur>Z</option></widget></div></body></html>)");
  // The value shown is that of the option in the current state, so the state is set by hand; the
  // markup alone selects nothing here.
  HTMLayoutSetElementState(page.Find(u"#cur"), STATE_CURRENT, 0, FALSE);
  HTMLayoutSetElementState(page.Find(u"#wcur"), STATE_CURRENT, 0, FALSE);
  EXPECT_EQ(Text(kHandledSelection, page.Find(u"#s")),
            "[res:main.htm] {combobox} dword:zemrocfg://zemro5/Common/Mode (b)");
  EXPECT_EQ(Text(kHandledSelection, page.Find(u"#w")), "[res:main.htm] {combobox} p3 (z)");
  EXPECT_EQ(Text(kHandledSelection, page.Find(u"#other")), "[res:main.htm] {combobox} wrap")
      << "always recorded, without a value when the target is no drop-down";
}

TEST(UiEventTracerTest, CheckBoxesAndRadioButtonsAddTheirBindingAndState) {
  hlengine::testing::EngineWindow window;
  window.Load(R"(<html><body><input type=checkbox id=box RW="dword:zemrocfg://zemro5/Common/Sound">
                 <input type=radio id=radio name=r><widget type=checkbox RW="" zm_command="x" id=unbound>u</widget>
                 </body></html>)");
  // The number in parentheses follows the checked state: 1 for this box, 0 for the two controls
  // that are left alone.
  HTMLayoutSetElementState(window.Find(u"#box"), STATE_CHECKED, 0, FALSE);
  EXPECT_EQ(Text(kSinkingClick, window.Find(u"#box")),
            "[res:main.htm] {checkbox} dword:zemrocfg://zemro5/Common/Sound (1)");
  // The kind of control outweighs the kind of event, so a menu click on a radio button is not
  // reported as a menu item.
  EXPECT_EQ(Text(MENU_ITEM_CLICK, window.Find(u"#radio")), "[res:main.htm] {radiobutton} radio (0)");
  // An empty binding is skipped in favour of the command, and a widget of type checkbox counts as
  // a check box.
  EXPECT_EQ(Text(kSinkingClick, window.Find(u"#unbound")), "[res:main.htm] {checkbox} x (0)");
}

TEST(UiEventTracerTest, TextsGoToTheApplicationsPageViewTracker) {
  // Declared ahead of the application object and therefore destroyed after it.
  htmlui::testing::EnginePrefix prefix(ZM_HTMLUI_TEST_ENGINE);
  htmlui::testing::RecordingApp app;
  TestPage page(R"(<html><body><a id=cmd zm_command="app:scan">s</a><a>x</a></body></html>)");
  TrackElementEvent(Event(kSinkingClick, page.Find(u"#cmd")), u"res:main.htm");
  TrackElementEvent(Event(kSinkingClick, page.Find(u"a:nth-child(2)")), u"res:main.htm");
  // Comparing the whole list also proves that the second link, which has no label, caused no call.
  EXPECT_EQ(app.Calls(u"TrackPageView"), std::vector<std::u16string>{u"[res:main.htm] {button} app:scan"});
}

}  // namespace
