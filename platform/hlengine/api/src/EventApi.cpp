/*
 * Implements the C interface for event handlers, events, control values, popups, focus, capture
 * and timers. The functions turn handles into elements and pass the work to the dispatcher or to
 * the host of the element's window. Sent events and method calls run before the function returns,
 * inside a DispatchScope and with the element held, while posted events are queued in the host.
 * HLDOM_OK_NOT_HANDLED is a result, not a failure: the value functions build their fallback to the
 * element's text on it.
 */
#include "hlengine/EventApi.h"

#include <algorithm>

#include "BuiltinControls.h"
#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"

using hlengine::CheckHandle;
using hlengine::Element;
using hlengine::EngineHost;
using hlengine::ToElement;

namespace {

// The host of a live element's window, or the reason there is none.
HLDOM_RESULT HostOf(HELEMENT he, EngineHost*& host, hlengine::CallerName call = __builtin_FUNCTION()) {
  // The default argument is evaluated where HostOf is called, so CheckHandle receives the name of
  // the API function and not of this helper.
  if (const HLDOM_RESULT check = CheckHandle(he, call)) {
    return check;
  }
  // An element whose document has no window passes the handle check but has no host, which gives
  // HLDOM_INVALID_HWND.
  host = EngineHost::Of(*ToElement(he));
  return host ? HLDOM_OK : HLDOM_INVALID_HWND;
}

}  // namespace

HLDOM_RESULT HTMLayoutAttachEventHandlerEx(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag, UINT subscription) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  if (!proc) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlengine::EventHandlerSlot slot;
  slot.procedure = reinterpret_cast<hlengine::HandlerProcedure>(proc);
  slot.tag = tag;
  slot.subscription = subscription;
  auto& handlers = ToElement(he)->Extras().handlers;
  // New handlers go to the front: attaching A and then B leaves the list as B, A.
  handlers.insert(handlers.begin(), slot);
  INITIALIZATION_PARAMS params;
  params.cmd = BEHAVIOR_ATTACH;
  // The procedure is called directly, whatever its subscription says, and only once its slot is in
  // the list. It may attach or detach handlers itself, so the handlers reference must not be used
  // after this call.
  proc(tag, he, HANDLE_INITIALIZATION, &params);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutAttachEventHandler(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag) {
  return HTMLayoutAttachEventHandlerEx(he, proc, tag, HANDLE_ALL);
}

HLDOM_RESULT HTMLayoutDetachEventHandler(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag) {
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  auto& handlers = ToElement(he)->Extras().handlers;
  // A handler is known by procedure and tag together; slots that carry a behaviour name are not
  // matched. If the same pair was attached twice, the search from the front removes the newer one
  // and leaves the other.
  const auto found = std::find_if(handlers.begin(), handlers.end(), [&](const hlengine::EventHandlerSlot& slot) {
    return slot.behavior.empty() && slot.procedure == reinterpret_cast<hlengine::HandlerProcedure>(proc) &&
           slot.tag == tag;
  });
  if (found == handlers.end()) {
    return HLDOM_OK_NOT_HANDLED;
  }
  // The slot is erased before the procedure hears BEHAVIOR_DETACH, since the procedure may change
  // the list and make the iterator invalid.
  handlers.erase(found);
  INITIALIZATION_PARAMS params;
  params.cmd = BEHAVIOR_DETACH;
  proc(tag, he, HANDLE_INITIALIZATION, &params);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSendEvent(HELEMENT he, UINT appEventCode, HELEMENT heSource, UINT_PTR reason, BOOL* handled) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  hlengine::DispatchScope scope;
  BEHAVIOR_EVENT_PARAMS params;
  params.cmd = appEventCode;
  params.heTarget = he;
  params.he = heSource;
  params.reason = reason;
  // Held because a handler may remove the target while the event is still being routed.
  const hlengine::ElementRef target(ToElement(he));
  const bool wasHandled = hlengine::RouteEvent(*target, HANDLE_BEHAVIOR_EVENT, &params);
  if (handled) {
    *handled = wasHandled ? TRUE : FALSE;
  }
  // The result only tells that the event was sent; whether a handler took it is told through
  // handled, which may be null.
  return HLDOM_OK;
}

// Any thread may post: the event waits for the window's thread.
HLDOM_RESULT HTMLayoutPostEvent(HELEMENT he, UINT appEventCode, HELEMENT heSource, UINT_PTR reason) {
  if (const HLDOM_RESULT check = hlengine::CheckHandleFromAnyThread(he)) {
    return check;
  }
  EngineHost* host = EngineHost::Of(*ToElement(he));
  if (!host) {
    return HLDOM_INVALID_HWND;
  }
  // HLDOM_OK means queued. The target is looked at again on delivery, and the event is dropped if
  // it is passive by then.
  host->PostEvent(*ToElement(he), appEventCode, ToElement(heSource), reason);
  return HLDOM_OK;
}

// Offers the call to the element's own handlers, which write their answer into params. An XCALL
// that nobody takes is offered to the window's handlers, with the document's root as the element.
HLDOM_RESULT HTMLayoutCallBehaviorMethod(HELEMENT he, METHOD_PARAMS* params) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  if (!params) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlengine::DispatchScope scope;
  const hlengine::ElementRef held(ToElement(he));
  Element& element = *held;
  hlengine::HandledBy by = hlengine::CallHandlers(element, HANDLE_METHOD_CALL, params);
  // A scripting call nobody on the element took goes to the window, which answers for its page.
  if (by == hlengine::HandledBy::kNobody && params->methodID == XCALL) {
    if (EngineHost* host = EngineHost::Of(element); host && host->Doc().Root()) {
      by = hlengine::CallSlots(host->WindowHandlers(), hlengine::ToHandle(host->Doc().Root()), HANDLE_METHOD_CALL,
                               params);
    }
  }
  return by == hlengine::HandledBy::kNobody ? HLDOM_OK_NOT_HANDLED : HLDOM_OK;
}

HLDOM_RESULT HTMLayoutControlGetType(HELEMENT he, UINT* pType) {
  if (!pType) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *pType = hlengine::ControlTypeOf(*ToElement(he));
  return HLDOM_OK;
}

// Asks the handlers for the value and falls back to the inner text when none answers. On an error
// pVal is left untouched.
HLDOM_RESULT HTMLayoutControlGetValue(HELEMENT he, VALUE* pVal) {
  if (!pVal) {
    return HLDOM_INVALID_PARAMETER;
  }
  VALUE_PARAMS params;
  params.methodID = GET_VALUE;
  const HLDOM_RESULT result = HTMLayoutCallBehaviorMethod(he, &params);
  if (result == HLDOM_OK_NOT_HANDLED) {
    // HLDOM_OK_NOT_HANDLED is returned only after the handle check has passed, so he can be used
    // here.
    const std::u16string text = ToElement(he)->InnerText();
    ValueStringDataSet(&params.val, text.data(), static_cast<UINT>(text.size()), 0);
  } else if (result != HLDOM_OK) {
    return result;
  }
  // The caller's old value is released first, so pVal must already hold an initialised VALUE. The
  // new one is handed over without clearing params.val, as the caller now has its content.
  ValueClear(pVal);
  *pVal = params.val;
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutControlSetValue(HELEMENT he, const VALUE* pVal) {
  if (!pVal) {
    return HLDOM_INVALID_PARAMETER;
  }
  VALUE_PARAMS params;
  params.methodID = SET_VALUE;
  // Handlers work on a copy, so what they do to it does not reach the caller's value; the copy is
  // cleared on both the handled and the unhandled path.
  ValueCopy(&params.val, pVal);
  HLDOM_RESULT result = HTMLayoutCallBehaviorMethod(he, &params);
  if (result == HLDOM_OK_NOT_HANDLED) {
    LPCWSTR chars = nullptr;
    UINT count = 0;
    // With no handler the string becomes the element's text. A value that yields no string data
    // leaves the text alone, and the call still returns HLDOM_OK.
    if (ValueStringData(pVal, &chars, &count) == HV_OK) {
      ToElement(he)->SetText(std::u16string_view(chars, count));
    }
    result = HLDOM_OK;
  }
  ValueClear(&params.val);
  return result;
}

HLDOM_RESULT HTMLayoutShowPopup(HELEMENT hePopup, HELEMENT heAnchor, UINT placement) {
  EngineHost* host = nullptr;
  // The popup's window decides which host shows it; the anchor only has to be a valid handle.
  if (const HLDOM_RESULT result = HostOf(hePopup, host)) {
    return result;
  }
  if (const HLDOM_RESULT check = CheckHandle(heAnchor)) {
    return check;
  }
  Element& popup = *ToElement(hePopup);
  Element& anchor = *ToElement(heAnchor);
  host->PopupList().ShowAtAnchor(popup, anchor, placement);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutShowPopupAt(HELEMENT hePopup, POINT pos, BOOL /*animate*/) {
  EngineHost* host = nullptr;
  if (const HLDOM_RESULT result = HostOf(hePopup, host)) {
    return result;
  }
  Element& popup = *ToElement(hePopup);
  // The window does not scroll, so client coordinates are document coordinates.
  host->PopupList().Show(popup, nullptr, pos);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutHidePopup(HELEMENT he) {
  EngineHost* host = nullptr;
  if (const HLDOM_RESULT result = HostOf(he, host)) {
    return result;
  }
  // Hide returning false is passed on as not handled, not as an error.
  return host->PopupList().Hide(*ToElement(he)) ? HLDOM_OK : HLDOM_OK_NOT_HANDLED;
}

HLDOM_RESULT HTMLayoutMoveFocus(HELEMENT he, BOOL backward) {
  EngineHost* host = nullptr;
  if (const HLDOM_RESULT result = HostOf(he, host)) {
    return result;
  }
  // The handle only selects the window: the move starts from the element that has the focus now,
  // not from he.
  host->Focus().Advance(backward != FALSE);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetCapture(HELEMENT he) {
  EngineHost* host = nullptr;
  if (const HLDOM_RESULT result = HostOf(he, host)) {
    return result;
  }
  host->Input().SetCapture(ToElement(he));
  return HLDOM_OK;
}

// The plain form uses timer id 0, so it shares its timer with an Ex call that passes 0 for the
// same element.
HLDOM_RESULT HTMLayoutSetTimer(HELEMENT he, UINT milliseconds) { return HTMLayoutSetTimerEx(he, milliseconds, 0); }

HLDOM_RESULT HTMLayoutSetTimerEx(HELEMENT he, UINT milliseconds, UINT_PTR timerId) {
  EngineHost* host = nullptr;
  if (const HLDOM_RESULT result = HostOf(he, host)) {
    return result;
  }
  host->Timers().Set(*ToElement(he), milliseconds, timerId);
  return HLDOM_OK;
}
