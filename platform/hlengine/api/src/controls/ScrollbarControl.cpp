#include <algorithm>

#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "Handles.h"
#include "RangeValues.h"
#include "ScrollbarParts.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "hlengine/ElementState.h"
#include "hlengine/GeometryProvider.h"

// A scroll bar: an arrow at each end, the track between them and the thumb on it. A press on an arrow
// steps, on the track pages, and the thumb follows the pointer while it is held; a wheel turn over the
// bar steps. Each move is announced as a scroll event from the bar. Whoever handles it drives the bar
// (with the scroll-bar set-value method); a move nobody handles moves the bar itself.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;
using controls::RangeValues;
using controls::ScrollbarLayout;

constexpr int kWheelNotch = 120;

bool IsVertical(Element& self, const RECT& box) {
  static const Name kType = Name::Intern("type");
  const std::u16string* type = self.FindAttribute(kType);
  if (type && *type == u"hscrollbar") {
    return false;
  }
  if (type && *type == u"vscrollbar") {
    return true;
  }
  return box.bottom - box.top >= box.right - box.left;
}

// The value a move leads to, within the positions the range allows.
int MovedValue(const RangeValues& range, UINT command, int position) {
  const int last = controls::LastPosition(range);
  int value = range.value;
  switch (command) {
    case SCROLL_HOME:
      value = range.minimum;
      break;
    case SCROLL_END:
      value = last;
      break;
    case SCROLL_STEP_PLUS:
      value += range.step;
      break;
    case SCROLL_STEP_MINUS:
      value -= range.step;
      break;
    case SCROLL_PAGE_PLUS:
      value += range.page;
      break;
    case SCROLL_PAGE_MINUS:
      value -= range.page;
      break;
    default:
      value = position;
      break;
  }
  return std::max(range.minimum, std::min(value, last));
}

void Move(Element& self, UINT command, int position, bool vertical) {
  const RangeValues range = controls::ReadRange(self);
  SCROLL_PARAMS params;
  params.cmd = command;
  params.target = ToHandle(&self);
  params.pos = command == SCROLL_POS ? position : MovedValue(range, command, position);
  params.vertical = vertical ? TRUE : FALSE;
  const ElementRef held(self);
  if (RouteEvent(self, HANDLE_SCROLL, &params) || IsPassive(self)) {
    return;
  }
  const int value = MovedValue(range, command, position);
  if (value != range.value) {
    controls::WriteRangeValue(self, value);
  }
}

// Where the pointer holds the thumb, from a press on it to the release.
struct ThumbDrag {
  const Element* bar = nullptr;
  int grip = 0;
};

ThumbDrag& Dragging() {
  thread_local ThumbDrag drag;
  return drag;
}

BOOL OnPress(Element& self, const MOUSE_PARAMS& mouse, const ScrollbarLayout& layout, bool vertical) {
  const int at = vertical ? mouse.pos.y : mouse.pos.x;
  switch (layout.PartAt(at)) {
    case controls::ScrollbarPart::kLessArrow:
      Move(self, SCROLL_STEP_MINUS, 0, vertical);
      break;
    case controls::ScrollbarPart::kMoreArrow:
      Move(self, SCROLL_STEP_PLUS, 0, vertical);
      break;
    case controls::ScrollbarPart::kLessTrack:
      Move(self, SCROLL_PAGE_MINUS, 0, vertical);
      break;
    case controls::ScrollbarPart::kMoreTrack:
      Move(self, SCROLL_PAGE_PLUS, 0, vertical);
      break;
    case controls::ScrollbarPart::kThumb:
      Dragging() = {&self, at - layout.thumbStart};
      controls::CaptureMouse(self, true);
      break;
  }
  return TRUE;
}

BOOL OnMouse(Element& self, const MOUSE_PARAMS& mouse) {
  if (!Bubbling(mouse.cmd) || !controls::IsEnabled(self)) {
    return FALSE;
  }
  const auto box = Geometry().BorderBox(self);
  if (!box) {
    return FALSE;
  }
  const bool vertical = IsVertical(self, *box);
  const int length = vertical ? box->bottom - box->top : box->right - box->left;
  const int thickness = vertical ? box->right - box->left : box->bottom - box->top;
  const ScrollbarLayout layout = controls::LayOutScrollbar(controls::ReadRange(self), length, thickness);
  const UINT command = Plain(mouse.cmd);
  ThumbDrag& drag = Dragging();
  if (command == MOUSE_DOWN && (mouse.button_state & MAIN_MOUSE_BUTTON)) {
    return OnPress(self, mouse, layout, vertical);
  }
  if (command == MOUSE_MOVE && drag.bar == &self) {
    const int at = vertical ? mouse.pos.y : mouse.pos.x;
    const int value = layout.ValueAtThumb(controls::ReadRange(self), at - drag.grip);
    if (value != controls::ReadRange(self).value) {
      Move(self, SCROLL_POS, value, vertical);
    }
    return TRUE;
  }
  if (command == MOUSE_UP && drag.bar == &self) {
    drag = {};
    controls::CaptureMouse(self, false);
    return TRUE;
  }
  if (command == MOUSE_WHEEL && mouse.wheel_delta != 0) {
    const int notches = std::max(1, (mouse.wheel_delta < 0 ? -mouse.wheel_delta : mouse.wheel_delta) / kWheelNotch);
    for (int i = 0; i < notches; ++i) {
      Move(self, mouse.wheel_delta < 0 ? SCROLL_STEP_PLUS : SCROLL_STEP_MINUS, 0, vertical);
    }
    return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL ScrollbarControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.mouse = OnMouse, .method = controls::RangeMethod}, he, group, record);
}

}  // namespace hlengine
