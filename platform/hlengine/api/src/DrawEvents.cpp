#include "hlengine/DrawEvents.h"

#include <algorithm>

#include "Dispatch.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"

namespace hlengine {

bool DrawsItself(const Element& element) {
  const ElementExtras* extras = element.FindExtras();
  return extras && std::ranges::any_of(extras->handlers, [](const EventHandlerSlot& slot) {
           return slot.procedure && (slot.subscription & HANDLE_DRAW) != 0;
         });
}

bool SendDrawEvent(Element& element, UINT layer, HDC hdc, const RECT& area) {
  // What a handler raises while it draws waits until it is done, and the element stays while it draws.
  const DispatchScope scope;
  const ElementRef held(element);
  DRAW_PARAMS params;
  params.cmd = layer;
  params.hdc = hdc;
  params.area = area;
  return CallHandlers(element, HANDLE_DRAW, &params) == HandledBy::kHost;
}

}  // namespace hlengine
