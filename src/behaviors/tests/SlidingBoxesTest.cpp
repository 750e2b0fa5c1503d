/*
 * Checks the accordion behaviour inside HTML windows whose animation the tests advance by hand. A
 * toggle event or a StartAnimation call starts it, and each Tick sends one timer notification to
 * that window alone. StepsOf ticks until the animating state clears and returns the height
 * changes. The timer and the count of running animations are shared by all accordions, so several
 * tests check both once an animation is over.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FixturePage.h"
#include "app/base/runtime/ZmBehav_Factory.h"
#include "behaviors/ZmBehav_SlidingBoxes.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/CMMTimer.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

HWND MakeOwnerWindow() {
  // The static makes registration happen once per process; a second registration under the same
  // class name would fail and leave later windows without a valid atom.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"sliding boxes owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
}

// An accordion page in an HTML window; ticks are the window's group-16 notifications, as the timer's
// messages make them.
class AccordionWindow {
 public:
  explicit AccordionWindow(std::string_view page = "accordion.htm") {
    window_.SetHtmlText(FixturePage(page));
    window_.AttachHtml(u"", nullptr, true, owner_);
  }
  // Destroys the owner while window_ is still alive, because members are destroyed only after this
  // body has run.
  ~AccordionWindow() { DestroyWindow(owner_); }
  element Find(const char16_t* id) const { return window_.FindElementHandle(id); }
  void Tick() { window_.SendNotification(AppEvent::kTimerTick, 0); }
  std::u16string Height(const char16_t* id) const {
    // Null when the element has no height set; it becomes an empty string so that callers can
    // compare it directly.
    const char16_t* height = Find(id).get_style_attribute("height");
    return height != nullptr ? height : u"";
  }
  // Calls the script method with n as its only argument and tells whether the behaviour handled
  // it. In the tests 2 opens b1 and 0 stands for no box.
  bool StartAnimation(int n) {
    XCALL_PARAMS call;
    call.methodID = XCALL;
    call.method_name = "StartAnimation";
    const json::value argument(n);
    VALUE raw = argument.raw();
    call.argc = 1;
    call.argv = &raw;
    const bool handled = Find(u"acc").call_behavior_method(&call);
    ValueClear(&call.retval);
    return handled;
  }
  bool ToggleEvent(const char16_t* header) { return Find(header).send_event(kToggleEvent); }
  // The heights the box is given, tick by tick, until the animation ends.
  std::vector<int> StepsOf(const char16_t* box, int from) {
    std::vector<int> steps;
    int last = from;
    // The limit of 100 ticks turns an animation that never ends into a failed comparison instead
    // of a hanging test.
    for (int tick = 0; tick < 100 && Find(u"acc").get_state(STATE_ANIMATING); ++tick) {
      Tick();
      const std::u16string height = Height(box);
      const int now = std::stoi(std::string(height.begin(), height.end()));
      steps.push_back(std::abs(now - last));
      last = now;
    }
    return steps;
  }

  HWND owner_ = MakeOwnerWindow();
  ZmHtm_Base window_;
};

class SlidingBoxesTest : public ::testing::Test {
 protected:
  SlidingBoxesTest() { app_.LinkGlobalBehavior(std::make_unique<ZmBehav_Factory>()); }
  // The timer is a process-wide singleton, so it is stopped here in case a test ends in the middle
  // of an animation; otherwise it could run on into the next test.
  ~SlidingBoxesTest() override { CMMTimer::GetInstance().Stop(); }

  // Must stay ahead of installed_, which is built from it and has to be destroyed first.
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
};

TEST_F(SlidingBoxesTest, OpeningAHundredPixelBoxTakesTheQuarterStepsOfTheRemainder) {
  AccordionWindow page;
  EXPECT_TRUE(page.ToggleEvent(u"h1"));
  EXPECT_TRUE(page.Find(u"acc").get_state(STATE_ANIMATING));
  EXPECT_TRUE(CMMTimer::GetInstance().IsRunning());
  // Each step is a quarter of what is left, rounded down, and at least 1: 100 left gives 25, 75
  // gives 18, 57 gives 14. From 7 left onwards each step is 1, and the seventeen steps add up to
  // 100.
  EXPECT_THAT(page.StepsOf(u"b1", 0), ElementsAre(25, 18, 14, 10, 8, 6, 4, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_TRUE(page.Find(u"h1").get_state(STATE_CHECKED));
  EXPECT_EQ(page.Height(u"acc"), u"min-intrinsic");
  EXPECT_FALSE(CMMTimer::GetInstance().IsRunning());
  EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 0);
}

TEST_F(SlidingBoxesTest, ClosingTenPixelsTakesTheQuarterStepsWithTheMinimumOfOne) {
  AccordionWindow page;
  // The box and its header are put into the open state by hand, so the toggle below closes the box
  // instead of opening it.
  page.Find(u"b2").set_state(STATE_EXPANDED);
  page.Find(u"h2").set_state(STATE_CHECKED);
  EXPECT_TRUE(page.ToggleEvent(u"h2"));
  // 10 and 8 left give 2 each and 6 gives 1; with 3 or fewer left the quarter rounds down to 0,
  // and only the minimum of 1 brings the height to 0.
  EXPECT_THAT(page.StepsOf(u"b2", 10), ElementsAre(2, 2, 1, 1, 1, 1, 1, 1));
  EXPECT_TRUE(page.Find(u"b2").get_state(STATE_COLLAPSED));
  EXPECT_FALSE(page.Find(u"h2").get_state(STATE_CHECKED));
  EXPECT_EQ(page.Height(u"b2"), u"0");
}

TEST_F(SlidingBoxesTest, NoAnimationSwitchesAtOnceAndEveryLaterToggleFinishesInOneStep) {
  AccordionWindow page;
  page.Find(u"acc").set_attribute("no_animation", u"");
  // With no_animation present, even with an empty value, the direct call finishes before it
  // returns: b1 has its full 100 without a tick. The toggle afterwards still goes through the
  // animating state and needs one tick, which takes the whole 100 at once.
  EXPECT_TRUE(page.StartAnimation(2));
  EXPECT_FALSE(page.Find(u"acc").get_state(STATE_ANIMATING));
  EXPECT_EQ(page.Height(u"b1"), u"100");
  EXPECT_TRUE(page.ToggleEvent(u"h1"));
  EXPECT_THAT(page.StepsOf(u"b1", 100), ElementsAre(100));
}

TEST_F(SlidingBoxesTest, StartAnimationWithoutABoxEndsAtTheFirstTick) {
  AccordionWindow page;
  EXPECT_TRUE(page.StartAnimation(0));
  EXPECT_TRUE(page.Find(u"acc").get_state(STATE_ANIMATING));
  // The accordion's own height returns to min-intrinsic only when the animation ends, so another
  // value here shows that it is still under way.
  EXPECT_NE(page.Height(u"acc"), u"min-intrinsic");
  page.Tick();
  EXPECT_FALSE(page.Find(u"acc").get_state(STATE_ANIMATING));
  EXPECT_EQ(page.Height(u"acc"), u"min-intrinsic");
  EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 0);
}

TEST_F(SlidingBoxesTest, AHeaderEventIsIgnoredWhileAnimating) {
  AccordionWindow page;
  EXPECT_TRUE(page.ToggleEvent(u"h1"));
  // The second toggle is reported as unhandled and is not queued: h2's box stays as it was.
  EXPECT_FALSE(page.ToggleEvent(u"h2"));
  EXPECT_FALSE(page.Find(u"b2").get_state(STATE_EXPANDED));
}

TEST_F(SlidingBoxesTest, AHeaderWithRegHasItsStateSavedAtTheEnd) {
  AccordionWindow page;
  page.ToggleEvent(u"h1");
  // The state is saved when the animation ends, so the ticks must run out before the recorded
  // calls are read.
  page.StepsOf(u"b1", 0);
  const std::vector<std::u16string> saved = app_.Calls(u"SaveUiValue");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].ends_with(u":h1, 4")) << crt::Utf16ToUtf8(saved[0]);
}

TEST_F(SlidingBoxesTest, TheEndTellsAccessibilityClientsWhichElementHasTheFocus) {
  AccordionWindow page;
  page.Find(u"h2").set_state(STATE_FOCUS);
  page.ToggleEvent(u"h1");
  // Drops the events recorded while the focus was set and the animation started, so that the
  // single event expected below can only come from the ticks.
  win32::ClearRecorders();
  page.StepsOf(u"b1", 0);
  const std::vector<win32::WinEventCall> events = win32::RecordedWinEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(events[0].objectId, OBJID_CLIENT);
  // The child id carries the uid of the focused element, h2, and not that of the header that was
  // toggled.
  EXPECT_EQ(events[0].childId, static_cast<LONG>(page.Find(u"h2").get_element_uid()));
}

TEST_F(SlidingBoxesTest, EndingOneAccordionLeavesTheOtherTicking) {
  AccordionWindow first;
  AccordionWindow second;
  // Gives the second accordion a different distance to travel. Its ticks go only to its own
  // window, so the first one stays mid-animation until it is ticked itself.
  second.Find(u"b1content").set_style_attribute("height", u"40px");
  first.ToggleEvent(u"h1");
  second.ToggleEvent(u"h1");
  EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 2);
  second.StepsOf(u"b1", 0);
  EXPECT_TRUE(CMMTimer::GetInstance().IsRunning());
  EXPECT_TRUE(first.Find(u"acc").get_state(STATE_ANIMATING));
  first.StepsOf(u"b1", 0);
  EXPECT_FALSE(CMMTimer::GetInstance().IsRunning());
}

TEST_F(SlidingBoxesTest, AnAccordionDetachedMidAnimationReleasesItsShare) {
  AccordionWindow page;
  // This animation keeps running throughout, so the count has to fall from 2 to 1 and the shared
  // timer has to go on when the other accordion disappears.
  page.ToggleEvent(u"h1");
  {
    AccordionWindow leaving;
    leaving.ToggleEvent(u"h1");
    EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 2);
    // Destroying the element detaches its behaviour before the animation could end by ticks; the
    // count must drop at once.
    leaving.Find(u"acc").destroy();
    EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 1);
    EXPECT_TRUE(CMMTimer::GetInstance().IsRunning());
  }
  page.StepsOf(u"b1", 0);
  EXPECT_EQ(ZmBehav_SlidingBoxes::RunningAnimations(), 0);
  EXPECT_FALSE(CMMTimer::GetInstance().IsRunning());
}

TEST_F(SlidingBoxesTest, AnOpenedBoxBelowTheViewIsScrolledIntoIt) {
  AccordionWindow page("accordion_in_view.htm");
  page.ToggleEvent(u"h1");
  page.StepsOf(u"b1", 0);
  POINT position{};
  RECT view{};
  SIZE content{};
  ASSERT_EQ(HTMLayoutGetScrollInfo(page.Find(u"view"), &position, &view, &content), HLDOM_OK);
  // A position above 0 shows that the end of the animation moved the view down to the opened box.
  EXPECT_GT(position.y, 0);
}

TEST_F(SlidingBoxesTest, TheFactoryMakesItsBehavioursOnlyByTheirExactNames) {
  AccordionWindow page;
  element grid = element::create("div");
  page.Find(u"acc").append(grid);
  grid.set_attribute("behavior_instance", u"ZmBehav_V_Grid");
  ZmBehav* made = ZmBehav_Factory::CreateForElement(grid);
  ASSERT_NE(dynamic_cast<ZmBehav_V_Grid*>(made), nullptr);
  made->detached(grid);  // a per-element instance deletes itself; the leak checker sees one left behind
  // The first two names differ from the real ones only in case. They and the empty name give null,
  // not some default behaviour.
  for (const char16_t* name : {u"zmbehav_v_grid", u"zmbehav_slidingboxes", u""}) {
    element probe = element::create("div");
    page.Find(u"acc").append(probe);
    probe.set_attribute("behavior_instance", name);
    EXPECT_EQ(ZmBehav_Factory::CreateForElement(probe), nullptr);
  }
}

}  // namespace
}  // namespace behaviors::testing
