#include "hlengine/DrawEvents.h"

#include <algorithm>

#include "Dispatch.h"
#include "DrawRequests.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace hlengine {

namespace {

struct DrawRequest {
  Element* element;
  UINT layer;
  HDC hdc;
  RECT area;
  bool drawn = false;
};

bool DeliverDrawEvent(Element& element, UINT layer, HDC hdc, const RECT& area) {
  // What a handler raises while it draws waits until it is done, and the element stays while it draws.
  const DispatchScope scope;
  const ElementRef held(element);
  DRAW_PARAMS params;
  params.cmd = layer;
  params.hdc = hdc;
  params.area = area;
  return CallHandlers(element, HANDLE_DRAW, &params) == HandledBy::kHost;
}

HWND OtherThreadsWindow(const Element& element) {
  const Document* document = element.OwnerDocument();
  const HWND window = document != nullptr ? document->Window() : nullptr;
  if (window == nullptr) {
    return nullptr;
  }
  const DWORD owner = GetWindowThreadProcessId(window, nullptr);
  return owner != 0 && owner != GetCurrentThreadId() ? window : nullptr;
}

}  // namespace

UINT DrawRequestMessage() {
  static const UINT message = RegisterWindowMessageW(u"hlengine draw request");
  return message;
}

void DeliverDrawRequest(LPARAM request) {
  auto& asked = *reinterpret_cast<DrawRequest*>(request);
  asked.drawn = DeliverDrawEvent(*asked.element, asked.layer, asked.hdc, asked.area);
}

bool SendDrawEventToWindowThread(HWND window, Element& element, UINT layer, HDC hdc, const RECT& area) {
  // No time-out: the request, the element and the context are the painter's, so it waits until the handler is
  // done with them, as it would for a handler on its own thread.
  DrawRequest request{&element, layer, hdc, area};
  SendMessageW(window, DrawRequestMessage(), 0, reinterpret_cast<LPARAM>(&request));
  return request.drawn;
}

bool DrawsItself(const Element& element) {
  const ElementExtras* extras = element.FindExtras();
  return extras && std::ranges::any_of(extras->handlers, [](const EventHandlerSlot& slot) {
           return slot.procedure && (slot.subscription & HANDLE_DRAW) != 0;
         });
}

bool SendDrawEvent(Element& element, UINT layer, HDC hdc, const RECT& area) {
  if (const HWND window = OtherThreadsWindow(element)) {
    return SendDrawEventToWindowThread(window, element, layer, hdc, area);
  }
  return DeliverDrawEvent(element, layer, hdc, area);
}

}  // namespace hlengine
