/*
 * Routes an engine event to the handler object passed as the tag. The group alone tells which type
 * the untyped record has, so each case must pair its cast with the matching handler method. The
 * handler's answer goes back to the engine, except for initialization and size events, where the
 * result is fixed here.
 */
#include "behaviors/HtmlEventHandlerProc.h"

#include "hlengine/EventHandler.h"

namespace {

BOOL Initialize(htmlayout::event_handler& handler, HELEMENT element, const INITIALIZATION_PARAMS& record) {
  if (record.cmd == BEHAVIOR_DETACH) {
    handler.detached(element);
  } else if (record.cmd == BEHAVIOR_ATTACH) {
    handler.attached(element);
  }
  // TRUE even for a command that is neither attach nor detach.
  return TRUE;
}

BOOL CallMethod(htmlayout::event_handler& handler, HELEMENT element, METHOD_PARAMS& record) {
  // Only a record with this method id is an XCALL_PARAMS, so the downcast has to stay behind the
  // check.
  if (record.methodID == XCALL) {
    return handler.handle_scripting_call(element, static_cast<XCALL_PARAMS&>(record));
  }
  return handler.handle_method_call(element, record);
}

}  // namespace

BOOL HtmlEventHandlerProc(LPVOID tag, HELEMENT element, UINT group, LPVOID record) {
  if (tag == nullptr) {
    return FALSE;
  }
  // The void pointer carries no type, so the tag must have been made from an event_handler
  // pointer, not from one to a derived class with another address.
  auto& handler = *static_cast<htmlayout::event_handler*>(tag);
  switch (group) {
    case HANDLE_INITIALIZATION:
      return Initialize(handler, element, *static_cast<INITIALIZATION_PARAMS*>(record));
    case HANDLE_MOUSE:
      return handler.handle_mouse(element, *static_cast<MOUSE_PARAMS*>(record));
    case HANDLE_KEY:
      return handler.handle_key(element, *static_cast<KEY_PARAMS*>(record));
    case HANDLE_FOCUS:
      return handler.handle_focus(element, *static_cast<FOCUS_PARAMS*>(record));
    case HANDLE_SCROLL:
      return handler.handle_scroll(element, *static_cast<SCROLL_PARAMS*>(record));
    case HANDLE_TIMER:
      return handler.handle_timer(element, *static_cast<TIMER_PARAMS*>(record));
    case HANDLE_SIZE:
      handler.handle_size(element);
      // Reported as not handled, whatever the handler did.
      return FALSE;
    case HANDLE_DRAW:
      return handler.handle_draw(element, *static_cast<DRAW_PARAMS*>(record));
    case HANDLE_DATA_ARRIVED:
      return handler.handle_data_arrived(element, *static_cast<DATA_ARRIVED_PARAMS*>(record));
    case HANDLE_BEHAVIOR_EVENT:
      return handler.handle_event(element, *static_cast<BEHAVIOR_EVENT_PARAMS*>(record));
    case HANDLE_METHOD_CALL:
      return CallMethod(handler, element, *static_cast<METHOD_PARAMS*>(record));
    default:
      return FALSE;
  }
}
