/*
 * Checks how event_handler::element_proc turns a group code and a parameter record into a call on
 * the handler passed as its tag. A probe overrides the operations, notes the name of the one that
 * ran and answers TRUE where an answer is possible. Each table row can therefore compare both the
 * operation reached and the value the procedure returned.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/EventHandler.h"

namespace behaviors::testing {
namespace {

// Answers TRUE from every operation and notes which one was called.
class OperationProbe : public htmlayout::event_handler {
 public:
  OperationProbe() : event_handler(HANDLE_ALL) {}
  void detached(HELEMENT) override { called = "detached"; }
  void attached(HELEMENT) override { called = "attached"; }
  BOOL handle_mouse(HELEMENT, MOUSE_PARAMS&) override { return Note("mouse"); }
  BOOL handle_key(HELEMENT, KEY_PARAMS&) override { return Note("key"); }
  BOOL handle_focus(HELEMENT, FOCUS_PARAMS&) override { return Note("focus"); }
  BOOL handle_timer(HELEMENT, TIMER_PARAMS&) override { return Note("timer"); }
  // This operation has no return value, so the TRUE from Note is dropped and the procedure
  // supplies the answer for the size group itself.
  void handle_size(HELEMENT) override { Note("size"); }
  BOOL handle_scroll(HELEMENT, SCROLL_PARAMS&) override { return Note("scroll"); }
  BOOL handle_draw(HELEMENT, DRAW_PARAMS&) override { return Note("draw"); }
  BOOL handle_method_call(HELEMENT, METHOD_PARAMS&) override { return Note("method"); }
  BOOL handle_scripting_call(HELEMENT, XCALL_PARAMS&) override { return Note("scripting"); }
  BOOL handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS&) override { return Note("event"); }
  BOOL handle_data_arrived(HELEMENT, DATA_ARRIVED_PARAMS&) override { return Note("data"); }

  // Keeps this text when no operation runs, which is what the rows for unknown groups and commands
  // expect.
  std::string called = "nothing";

 private:
  BOOL Note(const char* operation) {
    called = operation;
    return TRUE;
  }
};

// Big enough for every record the procedure may read.
union AnyRecord {
  // Starts the union as a value-initialised XCALL_PARAMS, whose methodID the test can set for
  // plain method calls and scripting calls alike.
  AnyRecord() : call() {}
  INITIALIZATION_PARAMS initialization;
  MOUSE_PARAMS mouse;
  KEY_PARAMS key;
  FOCUS_PARAMS focus;
  SCROLL_PARAMS scroll;
  TIMER_PARAMS timer;
  DRAW_PARAMS draw;
  DATA_ARRIVED_PARAMS data;
  BEHAVIOR_EVENT_PARAMS event;
  XCALL_PARAMS call;
};

struct ProcCase {
  UINT group;
  UINT command;  // the initialisation command or the method id
  const char* called;
  BOOL answer;
};

class ElementProcTest : public ::testing::TestWithParam<ProcCase> {};

TEST_P(ElementProcTest, GroupGoesToItsOperation) {
  const ProcCase& row = GetParam();
  OperationProbe probe;
  AnyRecord record;
  // These two groups are divided further by a field in the record, so it must be set before the
  // call; rows for other groups leave command at 0.
  if (row.group == HANDLE_INITIALIZATION) {
    record.initialization.cmd = row.command;
  } else if (row.group == HANDLE_METHOD_CALL) {
    record.call.methodID = row.command;
  }
  EXPECT_EQ(htmlayout::event_handler::element_proc(&probe, nullptr, row.group, &record), row.answer);
  EXPECT_EQ(probe.called, row.called);
}

// An unknown initialisation command, 7, reaches no operation yet is answered TRUE, while the
// unknown groups 3 and 0x400 are answered FALSE. In the method group, XCALL goes to the scripting
// operation and GET_VALUE to the general one.
INSTANTIATE_TEST_SUITE_P(
    Groups, ElementProcTest,
    ::testing::Values(ProcCase{HANDLE_INITIALIZATION, BEHAVIOR_DETACH, "detached", TRUE},
                      ProcCase{HANDLE_INITIALIZATION, BEHAVIOR_ATTACH, "attached", TRUE},
                      ProcCase{HANDLE_INITIALIZATION, 7, "nothing", TRUE}, ProcCase{HANDLE_MOUSE, 0, "mouse", TRUE},
                      ProcCase{HANDLE_KEY, 0, "key", TRUE}, ProcCase{HANDLE_FOCUS, 0, "focus", TRUE},
                      ProcCase{HANDLE_SCROLL, 0, "scroll", TRUE}, ProcCase{HANDLE_TIMER, 0, "timer", TRUE},
                      // The size group is answered false whatever the handler did.
                      ProcCase{HANDLE_SIZE, 0, "size", FALSE}, ProcCase{HANDLE_DRAW, 0, "draw", TRUE},
                      ProcCase{HANDLE_DATA_ARRIVED, 0, "data", TRUE}, ProcCase{HANDLE_BEHAVIOR_EVENT, 0, "event", TRUE},
                      ProcCase{HANDLE_METHOD_CALL, GET_VALUE, "method", TRUE},
                      ProcCase{HANDLE_METHOD_CALL, XCALL, "scripting", TRUE}, ProcCase{3, 0, "nothing", FALSE},
                      ProcCase{0x400, 0, "nothing", FALSE}));

// Without a tag there is no handler to call, so the procedure must return before it uses the
// pointer.
TEST(ElementProcWithoutTagTest, AnswersFalse) {
  BEHAVIOR_EVENT_PARAMS event;
  EXPECT_FALSE(htmlayout::event_handler::element_proc(nullptr, nullptr, HANDLE_BEHAVIOR_EVENT, &event));
}

}  // namespace
}  // namespace behaviors::testing
