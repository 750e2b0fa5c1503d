/*
 * Delivers events to element and window handlers and keeps order among those raised meanwhile.
 * RouteEvent fixes the chain from root to target and walks it down and up through CallHandlers and
 * CallSlots. A per-thread queue holds behaviour events raised inside a DispatchScope, and the
 * outermost scope of the current window message drains it. MessageFrame sets that queue aside for
 * a nested message, so frames and scopes must close in reverse order of opening.
 */
#include "Dispatch.h"

#include <deque>
#include <iterator>
#include <vector>

#include "EngineHost.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "hlengine/GeometryProvider.h"

namespace hlengine {
namespace {

struct DeferredEvent {
  ElementRef target;
  ElementRef source;
  UINT code;
  UINT_PTR reason;
};

// What a window message set aside of the one it came inside: the depth at which that one entered the engine
// and its events still waiting.
struct InterruptedFrame {
  int base;
  // A vector, unlike a deque, is made and moved without allocating: most messages interrupt none waiting.
  std::vector<DeferredEvent> events;
};

struct Deferred {
  int depth = 0;
  // The depth at which the window message now being handled entered the engine.
  int frameBase = 0;
  std::deque<DeferredEvent> events;
  std::vector<InterruptedFrame> interrupted;
  std::vector<std::function<void()>> tasks;
};

Deferred& TheDeferred() {
  static thread_local Deferred deferred;
  return deferred;
}

// Without a border box the origin is 0,0 and the document position stays as it is. With a box at
// 30,20 the document point 50,25 becomes 20,5.
void MakeRelative(Element& element, MOUSE_PARAMS& mouse) {
  const auto box = Geometry().BorderBox(element);
  const POINT origin = box ? POINT{box->left, box->top} : POINT{};
  mouse.pos = POINT{mouse.pos_document.x - origin.x, mouse.pos_document.y - origin.y};
}

bool Subscribed(const EventHandlerSlot& slot, UINT group) {
  return slot.procedure && (group == HANDLE_INITIALIZATION || (slot.subscription & group) != 0);
}

BOOL Call(const EventHandlerSlot& slot, HELEMENT he, UINT group, void* record) {
  return reinterpret_cast<LPELEMENT_EVENT_PROC>(slot.procedure)(slot.tag, he, group, record);
}

void MarkHandled(void* record) { *static_cast<UINT*>(record) |= HANDLED; }

// The element and its ancestors, outermost first, each held for the routing.
std::vector<ElementRef> Chain(Element& target) {
  std::vector<Element*> chain;
  for (Element* at = &target; at; at = at->Parent()) {
    chain.insert(chain.begin(), at);
  }
  return HoldEach(chain);
}

// Answers true when the routing ends here.
bool Visit(Element& element, UINT group, void* record) {
  const HandledBy by = CallHandlers(element, group, record);
  if (by == HandledBy::kEngine) {
    MarkHandled(record);
  }
  return by == HandledBy::kHost;
}

bool VisitWindow(EngineHost* host, Element& root, UINT group, void* record) {
  if (!host) {
    return false;
  }
  const HandledBy by = CallSlots(host->WindowHandlers(), ToHandle(&root), group, record);
  return by == HandledBy::kHost;
}

}  // namespace

HandledBy CallSlots(const std::vector<EventHandlerSlot>& slots, HELEMENT he, UINT group, void* record) {
  // A handler may attach or detach handlers while it runs, which would invalidate iterators into
  // the live list, so the calls go through a copy.
  const std::vector<EventHandlerSlot> copy(slots);
  HandledBy result = HandledBy::kNobody;
  // Two passes put the host's slots first. A host TRUE returns at once, so the engine's own never
  // see the event; an engine TRUE is only remembered and the remaining engine slots are still
  // called.
  for (const bool engineOwned : {false, true}) {
    for (const EventHandlerSlot& slot : copy) {
      if (slot.engineOwned != engineOwned || !Subscribed(slot, group)) {
        continue;
      }
      if (!Call(slot, he, group, record)) {
        continue;
      }
      if (!engineOwned) {
        return HandledBy::kHost;
      }
      result = HandledBy::kEngine;
    }
  }
  return result;
}

HandledBy CallHandlers(Element& element, UINT group, void* record) {
  if (element.Extras().handlers.empty()) {
    return HandledBy::kNobody;
  }
  // One record travels along the whole chain, so the position is worked out again for each
  // element, from pos_document, and offsets do not add up.
  if (group == HANDLE_MOUSE) {
    MakeRelative(element, *static_cast<MOUSE_PARAMS*>(record));
  }
  return CallSlots(element.Extras().handlers, ToHandle(&element), group, record);
}

bool RouteEvent(Element& target, UINT group, void* record) {
  UINT& code = *static_cast<UINT*>(record);
  const UINT plain = code & ~(SINKING | HANDLED);
  // The path is settled and held before the first call, so handlers that move elements do not
  // change who is visited. For root, div and button the order is window, root, div, button, then
  // button, div, root, window.
  const std::vector<ElementRef> chain = Chain(target);
  EngineHost* host = EngineHost::Of(target);
  bool handled = false;
  code = plain | SINKING;
  handled = VisitWindow(host, *chain.front(), group, record);
  for (auto at = chain.begin(); !handled && at != chain.end(); ++at) {
    handled = Visit(**at, group, record);
  }
  if (!handled) {
    // Drops SINKING for the way up but keeps a HANDLED mark left on the way down, which the final
    // answer still counts.
    code = plain | (code & HANDLED);
    for (auto at = chain.rbegin(); !handled && at != chain.rend(); ++at) {
      handled = Visit(**at, group, record);
    }
  }
  if (!handled) {
    handled = VisitWindow(host, *chain.front(), group, record);
  }
  return handled || (code & HANDLED) != 0;
}

DispatchScope::DispatchScope() { ++TheDeferred().depth; }

DispatchScope::~DispatchScope() {
  Deferred& deferred = TheDeferred();
  // Compared with the frame, not with zero: a message arriving at depth 1 has frameBase 1, and its
  // first scope, at depth 2, drains its events. The depth drops only afterwards, so events raised
  // by these handlers join the queue and this loop delivers them too.
  if (deferred.depth == deferred.frameBase + 1) {
    while (!deferred.events.empty()) {
      // Moved out before routing, since a nested message may empty the queue; the local also keeps
      // target and source held.
      const DeferredEvent event = std::move(deferred.events.front());
      deferred.events.pop_front();
      if (!IsPassive(*event.target)) {
        BEHAVIOR_EVENT_PARAMS params;
        params.cmd = event.code;
        params.heTarget = ToHandle(event.target.Get());
        params.he = ToHandle(event.source.Get());
        params.reason = event.reason;
        RouteEvent(*event.target, HANDLE_BEHAVIOR_EVENT, &params);
      }
    }
  }
  --deferred.depth;
  if (deferred.depth == 0) {
    // Swapped out first, because a task may open a scope whose end comes through here again while
    // this list is being walked.
    std::vector<std::function<void()>> tasks;
    tasks.swap(deferred.tasks);
    for (const auto& task : tasks) {
      task();
    }
  }
}

MessageFrame::MessageFrame() {
  Deferred& deferred = TheDeferred();
  InterruptedFrame outer{deferred.frameBase, {}};
  outer.events.assign(std::make_move_iterator(deferred.events.begin()), std::make_move_iterator(deferred.events.end()));
  deferred.events.clear();
  deferred.interrupted.push_back(std::move(outer));
  // An event raised before the new message opens a scope now finds depth equal to frameBase and is
  // routed at once.
  deferred.frameBase = deferred.depth;
}

MessageFrame::~MessageFrame() {
  Deferred& deferred = TheDeferred();
  InterruptedFrame outer = std::move(deferred.interrupted.back());
  deferred.interrupted.pop_back();
  deferred.events.insert(deferred.events.begin(), std::make_move_iterator(outer.events.begin()),
                         std::make_move_iterator(outer.events.end()));
  deferred.frameBase = outer.base;
}

void RunAfterDispatch(std::function<void()> task) {
  Deferred& deferred = TheDeferred();
  if (deferred.depth > 0) {
    deferred.tasks.push_back(std::move(task));
  } else {
    task();
  }
}

void RaiseBehaviorEvent(Element& target, UINT code, Element* source, UINT_PTR reason) {
  Deferred& deferred = TheDeferred();
  if (deferred.depth > deferred.frameBase) {
    deferred.events.push_back({ElementRef(target), ElementRef(source), code, reason});
    return;
  }
  // Events these handlers raise wait in the queue until this one is routed; the end of the scope
  // then delivers them.
  DispatchScope scope;
  BEHAVIOR_EVENT_PARAMS params;
  params.cmd = code;
  params.heTarget = ToHandle(&target);
  params.he = ToHandle(source);
  params.reason = reason;
  RouteEvent(target, HANDLE_BEHAVIOR_EVENT, &params);
}

bool RouteBehaviorEventNow(Element& target, UINT code, Element& source) {
  BEHAVIOR_EVENT_PARAMS params;
  params.cmd = code;
  params.heTarget = ToHandle(&target);
  params.he = ToHandle(&source);
  return RouteEvent(target, HANDLE_BEHAVIOR_EVENT, &params);
}

}  // namespace hlengine
