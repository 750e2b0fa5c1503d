/*
 * Exercises how input and events travel through handlers on elements and on the window. The main
 * fixture nests two behaviours around a button and logs what each handler sees, so tests compare
 * whole routes: from the window inwards while sinking, then outwards while bubbling. Further tests
 * cover scripting calls, pointer positions, wheel turns, a window destroyed by its own click, and
 * a click delivered inside another click's handler. Handlers get their state through the tag
 * pointer, so the tagged objects must live as long as events can reach them.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Handles.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventApi.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every handler writes "<name> <group> <code>" for the mouse and behaviour events it sees; one of them
// may be told to answer TRUE to one code.
struct Recorder {
  std::string name;
  std::vector<std::string>* log = nullptr;
  // The default equals no code these tests route, so a recorder answers FALSE until a test sets
  // it.
  UINT stopAt = 0xFFFFFFFF;
  UINT ignoreMoves = TRUE;
};

BOOL Record(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  auto* recorder = static_cast<Recorder*>(tag);
  if (group != HANDLE_MOUSE && group != HANDLE_BEHAVIOR_EVENT) {
    return FALSE;
  }
  // Mouse and behaviour event records both begin with their code, so one read serves either group.
  const UINT code = *static_cast<UINT*>(record);
  // The low byte drops the phase bits: 0x8004 and 0x10004 both reduce to 4, a press. Moves and
  // other mouse traffic stay out of the log.
  if (group == HANDLE_MOUSE && (code & 0xFF) != MOUSE_DOWN && (code & 0xFF) != MOUSE_UP) {
    return FALSE;
  }
  recorder->log->push_back(
      crt::FormatA("%s %s %x", recorder->name.c_str(), group == HANDLE_MOUSE ? "mouse" : "event", code));
  // Compares the whole code, phase bits included, so a test can stop the sinking pass while the
  // same event's bubbling code would not match.
  return code == recorder->stopAt;
}

class EventRoutingTest : public ::testing::Test {
 protected:
  EventRoutingTest() {
    outer_ = {"outer", &log_};
    inner_ = {"inner", &log_};
    window_ = {"window", &log_};
    // Installed before the load, because the engine asks for behaviours while it builds the page.
    // A name other than "outer" gets the inner recorder.
    engine_.OnNotification([this](NMHDR& header) -> LRESULT {
      if (header.code != HLN_ATTACH_BEHAVIOR) {
        return 0;
      }
      auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
      record.elementProc = &Record;
      record.elementTag = std::string(record.behaviorName) == "outer" ? &outer_ : &inner_;
      record.elementEvents = HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT;
      return 0;
    });
    engine_.Load(
        "<html><body><div style='behavior: outer'><div style='behavior: inner'>"
        "<button id='go'>Go</button></div></div></body></html>");
    HTMLayoutWindowAttachEventHandler(engine_.Hwnd(), &Record, &window_, HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT);
  }
  HELEMENT Button() { return engine_.Find(u"#go"); }

  EngineWindow engine_;
  std::vector<std::string> log_;
  Recorder outer_, inner_, window_;
};

// Each routed event leaves six lines, three handlers in two phases, and one click routes four
// events, so 24 lines are expected. In the codes 0x8000 marks sinking and 0x10000 marks an event
// already handled: 8004 is a sinking press, 10004 the same press bubbling after the button took
// it.
TEST_F(EventRoutingTest, ClickSinksFromTheWindowAndBubblesBackThenClicks) {
  Click(Button());
  EXPECT_THAT(log_, ElementsAre(
                        // press: sinking, then bubbling marked as handled by the button
                        "window mouse 8004", "outer mouse 8004", "inner mouse 8004", "inner mouse 10004",
                        "outer mouse 10004", "window mouse 10004",
                        // the button's press event follows the mouse event
                        "window event 8001", "outer event 8001", "inner event 8001", "inner event 1", "outer event 1",
                        "window event 1",
                        // release
                        "window mouse 8003", "outer mouse 8003", "inner mouse 8003", "inner mouse 10003",
                        "outer mouse 10003", "window mouse 10003",
                        // the click
                        "window event 8000", "outer event 8000", "inner event 8000", "inner event 0", "outer event 0",
                        "window event 0"));
}

TEST_F(EventRoutingTest, HandlerAnsweringTrueStopsTheRouting) {
  inner_.stopAt = SINKING | BUTTON_CLICK;
  Click(Button());
  std::vector<std::string> clicks;
  // The press and release are still routed in full, so only the click's own lines are kept: "event
  // 8000" for sinking and "event 0" for bubbling.
  for (const std::string& line : log_) {
    if (line.find("event 8000") != std::string::npos || line.find("event 0") != std::string::npos) {
      clicks.push_back(line);
    }
  }
  EXPECT_THAT(clicks, ElementsAre("window event 8000", "outer event 8000", "inner event 8000"));
}

TEST_F(EventRoutingTest, WindowHandlerStopsEverythingInTheSinkingPhase) {
  // The window comes first while sinking, so its TRUE to 8004 ends the route before the outer
  // element sees the press.
  window_.stopAt = SINKING | MOUSE_DOWN;
  Click(Button());
  EXPECT_EQ(log_.front(), "window mouse 8004");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "outer mouse 8004"), 0);
}

TEST_F(EventRoutingTest, SendEventRoutesAtOnceAndPostEventWaitsForTheQueue) {
  // Starts as TRUE so that the check below proves the call wrote FALSE. Sinking adds 0x8000 to the
  // custom code, hence 8202 on the way in and 202 on the way out.
  BOOL handled = TRUE;
  HTMLayoutSendEvent(Button(), 0x202, Button(), 7, &handled);
  EXPECT_FALSE(handled);
  EXPECT_THAT(log_, ElementsAre("window event 8202", "outer event 8202", "inner event 8202", "inner event 202",
                                "outer event 202", "window event 202"));
  log_.clear();
  HTMLayoutPostEvent(Button(), 0x203, Button(), 0);
  EXPECT_THAT(log_, IsEmpty());
  win32::testing::DispatchPending();
  // The posted event takes the same route once dispatched: three handlers, two phases, six lines.
  EXPECT_EQ(log_.size(), 6u);
}

TEST_F(EventRoutingTest, WindowMessagesHitTheElementUnderThePointer) {
  // The stand-in box model stacks the body's blocks from the top; the button is the only leaf.
  HWND hwnd = engine_.Hwnd();
  BOOL handled = FALSE;
  HTMLayoutProcND(hwnd, WM_LBUTTONDOWN, 0x0001, MAKELPARAM(5, 5), &handled);
  HTMLayoutProcND(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5), &handled);
  EXPECT_TRUE(handled);
  // The last line is the end of a click's bubbling, which needs both the press and the release to
  // have hit the button.
  EXPECT_EQ(log_.back(), "window event 0");
}

// A handler that answers method calls tells its record apart from the plain element.
BOOL ScriptingMethod(LPVOID, HELEMENT, UINT group, LPVOID record) {
  if (group != HANDLE_METHOD_CALL) {
    return FALSE;
  }
  auto* call = static_cast<XCALL_PARAMS*>(record);
  // The id is tested first, since the record holds a name and arguments only when it is XCALL. The
  // short circuit keeps a plain METHOD_PARAMS from being read beyond its end.
  if (call->methodID != XCALL || std::string(call->method_name) != "Twice" || call->argc != 1) {
    return FALSE;
  }
  INT number = 0;
  ValueIntData(&call->argv[0], &number);
  ValueIntDataSet(&call->retval, number * 2, T_INT, 0);
  return TRUE;
}

TEST_F(EventRoutingTest, ScriptingCallReachesTheElementsHandlerWithItsArguments) {
  HTMLayoutAttachEventHandlerEx(Button(), &ScriptingMethod, nullptr, HANDLE_METHOD_CALL);
  json::value argument(21);
  XCALL_PARAMS call;
  call.methodID = XCALL;
  call.method_name = "Twice";
  call.argc = 1;
  // Points into argument, which must therefore stay alive until the call returns.
  call.argv = &argument.raw();
  EXPECT_EQ(HTMLayoutCallBehaviorMethod(Button(), &call), HLDOM_OK);
  EXPECT_EQ(json::value::from(call.retval).get(0), 42);
  // Releases the first result before the record is used again. The handler then refuses "Other" by
  // name, and the call reports that nobody handled it.
  ValueClear(&call.retval);
  call.method_name = "Other";
  EXPECT_EQ(HTMLayoutCallBehaviorMethod(Button(), &call), HLDOM_OK_NOT_HANDLED);
}

TEST_F(EventRoutingTest, ScriptingCallNobodyOnTheElementTookGoesToTheWindow) {
  // The button has no method handler of its own here, so the call falls through to the window's
  // handler, which doubles 5 to 10.
  HTMLayoutWindowAttachEventHandler(engine_.Hwnd(), &ScriptingMethod, nullptr, HANDLE_METHOD_CALL);
  json::value argument(5);
  XCALL_PARAMS call;
  call.methodID = XCALL;
  call.method_name = "Twice";
  call.argc = 1;
  call.argv = &argument.raw();
  EXPECT_EQ(HTMLayoutCallBehaviorMethod(Button(), &call), HLDOM_OK);
  EXPECT_EQ(json::value::from(call.retval).get(0), 10);
  ValueClear(&call.retval);
  METHOD_PARAMS click;
  click.methodID = 100;
  EXPECT_EQ(HTMLayoutCallBehaviorMethod(Button(), &click), HLDOM_OK_NOT_HANDLED)
      << "other methods stay with the element";
}

BOOL MousePositions(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  // Masking the phase bits lets both the sinking and the bubbling press through, so each handler
  // adds two positions.
  if (group == HANDLE_MOUSE && (static_cast<MOUSE_PARAMS*>(record)->cmd & 0xFF) == MOUSE_DOWN) {
    static_cast<std::vector<POINT>*>(tag)->push_back(static_cast<MOUSE_PARAMS*>(record)->pos);
  }
  return FALSE;
}

TEST_F(EventRoutingTest, MousePositionIsRelativeToEachHandlersElement) {
  engine_.Load("<html><body><p>first line</p><div id='d'><p>a</p><p id='t'>b</p></div></body></html>");
  std::vector<POINT> positions;
  HTMLayoutAttachEventHandlerEx(engine_.Find(u"#d"), &MousePositions, &positions, HANDLE_MOUSE);
  HTMLayoutAttachEventHandlerEx(engine_.Find(u"#t"), &MousePositions, &positions, HANDLE_MOUSE);
  BOOL handled = FALSE;
  HTMLayoutProcND(engine_.Hwnd(), WM_LBUTTONDOWN, 1, MAKELPARAM(30, 45), &handled);
  // Sinking reaches #d and then #t, bubbling #t and then #d, which makes index 2 the inner element
  // and index 3 the outer. With 20 pixels a line, #d starts at 20 and #t at 40, so a press at 45
  // is at 5 in #t and 25 in #d. The assertion guards the indexing below.
  ASSERT_EQ(positions.size(), 4u);
  // #t is the second line of #d, which starts below the first paragraph (20 pixels a line).
  EXPECT_EQ(positions[2].y, 5);
  EXPECT_EQ(positions[3].y, 25);
  EXPECT_EQ(positions[3].x, 30);
}

}  // namespace
}  // namespace hlengine::testing

namespace hlengine::testing {
namespace {

BOOL DestroyOnClick(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  // Matches only the bubbling click, whose code has no phase bits, so the window goes away in the
  // middle of the route.
  if (group == HANDLE_BEHAVIOR_EVENT && static_cast<BEHAVIOR_EVENT_PARAMS*>(record)->cmd == BUTTON_CLICK) {
    DestroyWindow(*static_cast<HWND*>(tag));
  }
  return FALSE;
}

TEST(WindowLifetimeTest, HandlerMayDestroyItsWindowDuringTheClick) {
  EngineWindow window;
  window.Load("<html><body><div id='d'><button id='b'>close</button></div></body></html>");
  HWND hwnd = window.Hwnd();
  HTMLayoutAttachEventHandlerEx(window.Find(u"#d"), &DestroyOnClick, &hwnd, HANDLE_BEHAVIOR_EVENT);
  // The wrapper keeps a reference to the element, so its handle can still be queried after the
  // window is gone and must then report itself as passive.
  htmlayout::dom::element button = window.Find(u"#b");
  Click(button);
  EXPECT_FALSE(IsWindow(hwnd));
  HELEMENT root = nullptr;
  EXPECT_EQ(HTMLayoutGetRootElement(hwnd, &root), HLDOM_INVALID_HWND);
  UINT count = 0;
  EXPECT_EQ(HTMLayoutGetChildrenCount(button, &count), HLDOM_PASSIVE_HANDLE);
}

}  // namespace
}  // namespace hlengine::testing

namespace hlengine::testing {
namespace {

BOOL RecordGroups(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  if (group == HANDLE_SCROLL || group == HANDLE_DRAW) {
    // Masking to the low byte gives both phases the same text, which is why one wheel turn is
    // expected as "scroll 2" twice.
    static_cast<std::vector<std::string>*>(tag)->push_back((group == HANDLE_SCROLL ? "scroll " : "draw ") +
                                                           std::to_string(*static_cast<UINT*>(record) & 0xFF));
  }
  return FALSE;
}

// Drawing belongs to the renderer, which paints the page into the window's picture; the window's own
// WM_PAINT draws nothing.
TEST(WindowInputTest, WheelScrollsAndPaintDrawsNothing) {
  EngineWindow window;
  window.Load("<html><body><div id='d'>x</div></body></html>");
  std::vector<std::string> seen;
  HTMLayoutAttachEventHandlerEx(window.Find(u"#d"), &RecordGroups, &seen, HANDLE_SCROLL | HANDLE_DRAW);
  POINT screen{5, 5};
  // A wheel message carries screen coordinates, unlike the button messages, so the client point is
  // converted first.
  ClientToScreen(window.Hwnd(), &screen);
  BOOL handled = FALSE;
  HTMLayoutProcND(window.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y),
                  &handled);
  // Gives the window an area to paint. The handler also subscribes to drawing, so a draw call
  // would show up in the list.
  InvalidateRect(window.Hwnd(), nullptr, TRUE);
  HTMLayoutProcND(window.Hwnd(), WM_PAINT, 0, 0, &handled);
  EXPECT_TRUE(handled);
  EXPECT_THAT(seen, ElementsAre("scroll 2", "scroll 2"));
}

// Where the elements are, as before; the scrolls the wheel asks for, noted.
class ScrollNotingGeometry final : public GeometryProvider {
 public:
  // The provider in force is read in the initializer list, before this object is registered. Read
  // afterwards, it would be this object, and the forwarding methods would call themselves without
  // end.
  ScrollNotingGeometry() : previous_(&Geometry()) { registered_ = SetGeometryProvider(this); }
  // Puts back what registration returned, which is kept apart from the provider that queries are
  // forwarded to.
  ~ScrollNotingGeometry() override { SetGeometryProvider(registered_); }
  std::optional<RECT> BorderBox(Element& element) override { return previous_->BorderBox(element); }
  Element* ElementAt(Document& document, POINT point) override { return previous_->ElementAt(document, point); }
  std::optional<IntrinsicWidths> Widths(Element& element) override { return previous_->Widths(element); }
  std::optional<int> Height(Element& element, int width) override { return previous_->Height(element, width); }
  // Notes the request and reports it as done without moving anything, so later turns find the
  // elements where they were.
  bool ScrollBy(Element& element, int pixels) override {
    scrolls.emplace_back(&element, pixels);
    return true;
  }

  std::vector<std::pair<Element*, int>> scrolls;

 private:
  GeometryProvider* previous_;
  GeometryProvider* registered_ = nullptr;
};

BOOL TakeScrolls(LPVOID, HELEMENT, UINT group, LPVOID) { return group == HANDLE_SCROLL; }

// A turn no handler takes scrolls what holds the element under the pointer, three lines a notch either way; a
// handler that takes the turn scrolls instead.
TEST(WindowInputTest, AWheelTurnNoHandlerTakesScrollsWhatHoldsTheElement) {
  EngineWindow window;
  window.Load("<html><body><div id='d'>x</div><div id='taken'>y</div></body></html>");
  // Declared after the window, so the former provider is restored before the window is destroyed.
  ScrollNotingGeometry geometry;
  HTMLayoutAttachEventHandlerEx(window.Find(u"#taken"), &TakeScrolls, nullptr, HANDLE_SCROLL);
  const auto turn = [&](HELEMENT over, int delta) {
    const RECT box = geometry.BorderBox(*ToElement(over)).value_or(RECT{});
    // Two pixels in from the corner puts the pointer inside the element's box. An element without
    // a box falls back to an empty rectangle and the point 2, 2.
    POINT screen{box.left + 2, box.top + 2};
    ClientToScreen(window.Hwnd(), &screen);
    BOOL handled = FALSE;
    // The cast keeps the low 16 bits of the delta, so a negative turn survives being packed into
    // the high word.
    HTMLayoutProcND(window.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                    MAKELPARAM(screen.x, screen.y), &handled);
  };
  turn(window.Find(u"#d"), -120);
  turn(window.Find(u"#d"), 240);
  turn(window.Find(u"#taken"), -120);
  Element* shown = ToElement(window.Find(u"#d"));
  // One notch of -120 asks for 48 pixels, three lines of 16. Turning 240 the other way is two
  // notches and gives -96. The turn over #taken leaves no entry because its handler answered TRUE.
  EXPECT_THAT(geometry.scrolls, ElementsAre(std::pair{shown, 48}, std::pair{shown, -96}));
}

}  // namespace
}  // namespace hlengine::testing

namespace hlengine::testing {
namespace {

// A window whose button's click handler opens another window modally: that window's messages come through a
// message loop running inside the delivery of the first click.
struct ModalOpener {
  // The window to click from inside the handler. Both it and the log belong to the test.
  HWND dialog = nullptr;
  std::vector<std::string>* log = nullptr;
};

// True only for the bubbling click, as the sinking code has an extra bit, so each handler acts
// once per click.
bool IsClick(UINT group, LPVOID record) {
  return group == HANDLE_BEHAVIOR_EVENT && static_cast<BEHAVIOR_EVENT_PARAMS*>(record)->cmd == BUTTON_CLICK;
}

BOOL RecordDialogClick(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  if (IsClick(group, record)) {
    static_cast<std::vector<std::string>*>(tag)->push_back("dialog clicked");
  }
  return FALSE;
}

// Hands the press and release straight to the engine without the message queue, so both have been
// processed when this returns. The point 5, 5 falls on the button, the only content of either
// page.
void ClickThroughMessages(HWND window) {
  BOOL handled = FALSE;
  HTMLayoutProcND(window, WM_LBUTTONDOWN, 0x0001, MAKELPARAM(5, 5), &handled);
  HTMLayoutProcND(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5), &handled);
}

BOOL OpenModally(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  if (IsClick(group, record)) {
    auto* opener = static_cast<ModalOpener*>(tag);
    opener->log->push_back("dialog opened");
    // Runs the second window's whole click while the first is still being delivered, in place of a
    // modal loop. The entries before and after it bracket whatever the nested click logs.
    ClickThroughMessages(opener->dialog);
    opener->log->push_back("dialog's loop served the click");
  }
  return FALSE;
}

TEST(NestedMessageLoopTest, AClickInAWindowOpenedModallyByAClickIsDeliveredWhileItsLoopRuns) {
  EngineWindow main;
  EngineWindow dialog;
  main.Load("<html><body><button id='open'>Settings</button></body></html>");
  dialog.Load("<html><body><button id='ok'>OK</button></body></html>");
  std::vector<std::string> log;
  ModalOpener opener{dialog.Hwnd(), &log};
  HTMLayoutAttachEventHandlerEx(main.Find(u"#open"), &OpenModally, &opener, HANDLE_BEHAVIOR_EVENT);
  HTMLayoutAttachEventHandlerEx(dialog.Find(u"#ok"), &RecordDialogClick, &log, HANDLE_BEHAVIOR_EVENT);

  ClickThroughMessages(main.Hwnd());

  // "dialog clicked" must lie between the opener's two entries. An engine that held the inner
  // click back until the outer one finished would put it last.
  EXPECT_THAT(log, ElementsAre("dialog opened", "dialog clicked", "dialog's loop served the click"))
      << "the dialog's OK can end its loop";
}

}  // namespace
}  // namespace hlengine::testing
