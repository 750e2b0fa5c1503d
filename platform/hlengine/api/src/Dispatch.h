#pragma once

#include <functional>
#include <vector>

#include "hlengine/ElementExtras.h"
#include "hlengine/EventTypes.h"

namespace hlengine {

class Element;

enum class HandledBy { kNobody, kEngine, kHost };

// Calls the handlers of one element that subscribe to the group: the host's first, the engine's own
// control last. Mouse records get their position made relative to the element first.
HandledBy CallHandlers(Element& element, UINT group, void* record);
HandledBy CallSlots(const std::vector<EventHandlerSlot>& slots, HELEMENT he, UINT group, void* record);

// Routes an event whose record starts with its code: sinking from the window handler through the root
// down to the target (code | SINKING), then bubbling back up (plain code) and out to the window handler.
// A host handler answering TRUE ends the routing; one of the engine's controls marks the code HANDLED
// and the routing goes on. True when anybody handled it.
bool RouteEvent(Element& target, UINT group, void* record);

// Events the engine's controls raise while an input event is being routed wait until it is done, so
// that a click's behaviour events follow its mouse events: until the outermost scope of the window message
// being handled ends (MessageFrame).
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

// One window message handled by the engine. Its events are delivered before it returns, even when it came
// through a message loop that runs inside the delivery of another message's events, as the loop of a modal
// dialog opened by a click does: otherwise they would wait for that loop to end, and the dialog's own clicks
// could never end it. The events the interrupted message still has to deliver wait for its return.
class MessageFrame {
 public:
  MessageFrame();
  ~MessageFrame();
  MessageFrame(const MessageFrame&) = delete;
  MessageFrame& operator=(const MessageFrame&) = delete;
};

// Runs the task once the outermost DispatchScope of all ends, whatever messages nested loops handle meanwhile
// (at once outside any): for what must outlive the routing under way, such as the engine side of a window
// destroyed by one of its own handlers.
void RunAfterDispatch(std::function<void()> task);

// Routes the behaviour event now, or at the end of the window message's outermost DispatchScope.
void RaiseBehaviorEvent(Element& target, UINT code, Element* source, UINT_PTR reason);

// Routes a behaviour event at once, even inside a DispatchScope: for what the host must see before the engine
// goes on. True when anybody handled it.
bool RouteBehaviorEventNow(Element& target, UINT code, Element& source);

}  // namespace hlengine
