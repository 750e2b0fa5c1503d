/*
 * Turns mouse, key and method calls on an element into presses, clicks and checked-state changes.
 * ClickableControlProc passes each event record to the matching handler, and a completed press, a
 * key or DO_CLICK all end in Activate. No state is kept outside the element: pressed, active and
 * checked are bits of its own state.
 */
#include <vector>

#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/GeometryProvider.h"
#include "win32/VirtualKeys.h"

// Buttons, check boxes and radio buttons: pressed by the main mouse button and activated by its
// release over them, by Space or Enter, or by the click method.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;

// Finds the other radios with the same name by climbing to the top of the tree and walking all of
// it, so grouping does not stop at any container. The radio itself is left out, and one without a
// name has an empty group.
std::vector<Element*> RadioGroup(Element& radio) {
  static const Name kName = Name::Intern("name");
  const std::u16string* name = radio.FindAttribute(kName);
  Element* top = &radio;
  while (top->Parent()) {
    top = top->Parent();
  }
  std::vector<Element*> group;
  std::vector<Element*> pending{top};
  while (!pending.empty()) {
    Element* at = pending.back();
    pending.pop_back();
    if (at != &radio && name && ControlTypeOf(*at) == CTL_RADIO) {
      const std::u16string* other = at->FindAttribute(kName);
      if (other && *other == *name) {
        group.push_back(at);
      }
    }
    for (Element* child : at->Children()) {
      pending.push_back(child);
    }
  }
  return group;
}

void Check(Element& element, bool checked) {
  if (checked && ControlTypeOf(element) == CTL_RADIO) {
    // The rest of the group is cleared first, so two radios of it are not checked at the same
    // time.
    for (Element* other : RadioGroup(element)) {
      other->ChangeState(0, kStateChecked, true);
    }
  }
  if (checked) {
    element.ChangeState(kStateChecked, 0, true);
  } else {
    element.ChangeState(0, kStateChecked, true);
  }
}

void Activate(Element& element) {
  const UINT type = ControlTypeOf(element);
  const bool wasChecked = (element.State() & kStateChecked) != 0;
  if (type == CTL_CHECKBOX) {
    Check(element, !wasChecked);
  }
  if (type == CTL_RADIO) {
    Check(element, true);
  }
  // The click is raised after the state has changed, so its handlers see the new one.
  RaiseBehaviorEvent(element, BUTTON_CLICK, &element, 0);
  // Compared again after the click handlers ran: if one of them puts the old state back, no change
  // is announced. Clicking a radio that is already checked likewise gives a click and no change.
  const bool changed = ((element.State() & kStateChecked) != 0) != wasChecked;
  if (changed) {
    RaiseBehaviorEvent(element, BUTTON_STATE_CHANGED, &element, 0);
  }
}

bool ReleasedOver(Element& self, POINT point) {
  const auto box = Geometry().BorderBox(self);
  // An element without a box counts as hit. Right and bottom edges are outside: a box from 10 to
  // 50 contains x = 10 but not x = 50.
  return !box || (point.x >= box->left && point.x < box->right && point.y >= box->top && point.y < box->bottom);
}

BOOL OnMouse(Element& self, const MOUSE_PARAMS& mouse) {
  if (!Bubbling(mouse.cmd) || controls::IsDisabled(self)) {
    return FALSE;
  }
  const UINT command = Plain(mouse.cmd);
  // A button inside this one that took the press keeps it: its release is its own click, not this one's.
  if (command == MOUSE_DOWN && (mouse.button_state & MAIN_MOUSE_BUTTON) && (mouse.cmd & HANDLED) == 0) {
    self.ChangeState(kStatePressed | kStateActive, 0, true);
    // With the mouse captured, the release arrives here even when it happens outside the element.
    controls::CaptureMouse(self, true);
    RaiseBehaviorEvent(self, BUTTON_PRESS, &self, 0);
    return TRUE;
  }
  if (command == MOUSE_UP && (self.State() & kStatePressed)) {
    // Pressed state and capture end before Activate, whose handlers may run further code, and also
    // when the release is elsewhere and no click follows.
    self.ChangeState(0, kStatePressed | kStateActive, true);
    controls::CaptureMouse(self, false);
    if (ReleasedOver(self, mouse.pos_document)) {
      Activate(self);
    }
    return TRUE;
  }
  return FALSE;
}

BOOL OnKey(Element& self, const KEY_PARAMS& key) {
  if (!Bubbling(key.cmd) || Plain(key.cmd) != KEY_DOWN || controls::IsDisabled(self)) {
    return FALSE;
  }
  if (key.key_code != static_cast<UINT>(VK_SPACE) && key.key_code != static_cast<UINT>(VK_RETURN)) {
    return FALSE;
  }
  Activate(self);
  return TRUE;
}

BOOL OnMethod(Element& self, METHOD_PARAMS& method) {
  const UINT type = ControlTypeOf(self);
  const bool checkable = type == CTL_CHECKBOX || type == CTL_RADIO;
  switch (method.methodID) {
    case DO_CLICK:
      Activate(self);
      return TRUE;
    case GET_VALUE:
      if (!checkable) {
        return FALSE;
      }
      controls::SetBoolValue(static_cast<VALUE_PARAMS&>(method).val, (self.State() & kStateChecked) != 0);
      return TRUE;
    case SET_VALUE:
      if (!checkable) {
        return FALSE;
      }
      // Goes straight to Check, so setting a value raises neither a click nor a change event here.
      // A value that does not read as an integer counts as 0 and unchecks.
      Check(self, controls::ValueAsInt(static_cast<VALUE_PARAMS&>(method).val).value_or(0) != 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void OnAttached(Element& self) {
  static const Name kChecked = Name::Intern("checked");
  // The presence of the attribute is enough; its text is not looked at.
  if (self.FindAttribute(kChecked)) {
    self.ChangeState(kStateChecked, 0, false);
  }
}

}  // namespace

BOOL ClickableControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.attached = OnAttached, .mouse = OnMouse, .key = OnKey, .method = OnMethod},
                                        he, group, record);
}

}  // namespace hlengine
