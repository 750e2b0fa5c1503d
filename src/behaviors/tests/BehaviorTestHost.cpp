/*
 * Wires the child window to two callbacks. One answers the engine's attach notification by looking
 * the behaviour up by name and filling in the procedure, tag and event mask; the other keeps a
 * copy of each command record and returns the test's chosen answer.
 */
#include "BehaviorTestHost.h"

#include <optional>

#include "behaviors/ZmBehav.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EventHandler.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"

namespace behaviors::testing {
namespace {

ReceivedCommand CopyRecord(WPARAM wParam, const ZmBehavCommandRecord& record) {
  return {wParam,         record.window, record.controlId, record.code,   record.target,
          record.command, record.name,   record.data,      record.element};
}

LRESULT AttachRegisteredBehavior(NMHDR& header) {
  if (header.code != HLN_ATTACH_BEHAVIOR) {
    return 0;
  }
  auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
  // A name that is not found leaves the record as it came, and the result is 0 either way.
  if (htmlayout::event_handler* handler = FindBehaviorByName(record.behaviorName, record.element)) {
    record.elementProc = &htmlayout::event_handler::element_proc;
    record.elementTag = handler;
    record.elementEvents = handler->subscribed_to;
  }
  return 0;
}

}  // namespace

BehaviorTestHost::BehaviorTestHost() {
  child_.OnNotification(&AttachRegisteredBehavior);
  child_.OnMessage([this](UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_ZM_BEHAVIOR_COMMAND) {
      return std::nullopt;
    }
    // lParam points at the sender's record, so its fields are copied for the test to read after
    // the message has returned.
    commands.push_back(CopyRecord(wParam, *reinterpret_cast<const ZmBehavCommandRecord*>(lParam)));
    return answer;
  });
}

}  // namespace behaviors::testing
