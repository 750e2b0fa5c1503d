/*
 * Checks that a behaviour object can be found by the name in a style, receives the element's
 * traffic through its virtual operations, and leaves the global list of behaviours when destroyed.
 * The probe only appends to a vector, so one ordered comparison covers attachment, click,
 * scripting call, timer and detachment.
 */
#include "hlengine/EventHandler.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// A behaviour that writes what reaches its operations.
class Probe final : public htmlayout::behavior {
 public:
  Probe() : behavior(HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL | HANDLE_TIMER, "probe") {}
  std::vector<std::string> calls;

  void attached(HELEMENT) override { calls.push_back("attached"); }
  void detached(HELEMENT) override { calls.push_back("detached"); }
  BOOL on_event(HELEMENT, HELEMENT, UINT code, UINT_PTR) override {
    // An exact comparison: a click code that still carries the sinking bit is not logged, so one
    // click gives one entry.
    if (code == BUTTON_CLICK) {
      calls.push_back("click");
    }
    return FALSE;
  }
  BOOL on_script_call(HELEMENT, LPCSTR name, UINT argc, VALUE*, VALUE& retval) override {
    calls.push_back(std::string("script ") + name + " " + std::to_string(argc));
    ValueIntDataSet(&retval, 1, T_BOOL, 0);
    return TRUE;
  }
  BOOL on_timer(HELEMENT, UINT_PTR id) override {
    calls.push_back("timer " + std::to_string(id));
    return FALSE;
  }
};

TEST(EventHandlerTest, BehaviourFoundByNameGetsItsOperationsCalled) {
  // Declared before the window, so it outlives the window that holds it as a handler tag.
  Probe probe;
  EngineWindow window;
  window.OnNotification([](NMHDR& header) -> LRESULT {
    if (header.code != HLN_ATTACH_BEHAVIOR) {
      return 0;
    }
    auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
    if (htmlayout::event_handler* handler = htmlayout::behavior::find(record.behaviorName, record.element)) {
      // The procedure and the tag belong together: element_proc gets the handler back through its
      // tag.
      record.elementProc = &htmlayout::event_handler::element_proc;
      record.elementTag = handler;
      record.elementEvents = handler->subscribed_to;
    }
    return 0;
  });
  window.Load("<html><body><div id='d' style='behavior: probe'><button id='b'>b</button></div></body></html>");
  Click(window.Find(u"#b"));
  XCALL_PARAMS call;
  call.methodID = XCALL;
  call.method_name = "Ping";
  EXPECT_EQ(HTMLayoutCallBehaviorMethod(window.Find(u"#d"), &call), HLDOM_OK);
  ValueClear(&call.retval);
  HTMLayoutSetTimerEx(window.Find(u"#d"), 10, 3);
  // Reaching ten milliseconds makes the timer due, but it is delivered only when the queue is
  // dispatched.
  window.Clock().Advance(10);
  win32::testing::DispatchPending();
  // Replacing the page removes the element, which produces the final "detached".
  window.Load("<html><body></body></html>");
  EXPECT_THAT(probe.calls, ElementsAre("attached", "click", "script Ping 0", "timer 3", "detached"));
}

TEST(EventHandlerTest, BehaviourLeavesTheListWhenDestroyed) {
  auto first = std::make_unique<Probe>();
  Probe second;
  // The newest behaviour heads the list, so destroying the older one must unlink it from behind
  // second.
  EXPECT_EQ(htmlayout::behavior::first(), &second);
  first.reset();
  EXPECT_EQ(htmlayout::behavior::first(), &second);
  EXPECT_EQ(second.next, nullptr);
}

}  // namespace
}  // namespace hlengine::testing
