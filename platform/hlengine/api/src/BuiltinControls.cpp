/*
 * Maps behaviour names to the engine's control procedures and types, and tells which widget types
 * the engine handles itself. The two tables serve different questions: a behaviour name picks the
 * handler to attach, while a listed type value means no control window is requested from the host.
 * An element's control type is not stored but worked out from its attached handler slots.
 */
#include "BuiltinControls.h"

#include <array>

#include "hlengine/Element.h"

namespace hlengine {
namespace {

constexpr std::array kControls = {
    BuiltinControl{"button", CTL_BUTTON, &ClickableControlProc, false},
    BuiltinControl{"checkbox", CTL_CHECKBOX, &ClickableControlProc, false},
    BuiltinControl{"radio", CTL_RADIO, &ClickableControlProc, false},
    BuiltinControl{"edit", CTL_EDIT, &EditControlProc, false},
    BuiltinControl{"password", CTL_PASSWORD, &EditControlProc, false},
    BuiltinControl{"number", CTL_NUMERIC, &EditControlProc, false},
    BuiltinControl{"textarea", CTL_TEXTAREA, &EditControlProc, false},
    BuiltinControl{"select", CTL_SELECT_SINGLE, &SelectControlProc, false},
    BuiltinControl{"select-multiple", CTL_SELECT_MULTIPLE, &SelectControlProc, false},
    BuiltinControl{"dropdown-select", CTL_DD_SELECT, &DropdownControlProc, false},
    BuiltinControl{"hyperlink", CTL_HYPERLINK, &HyperlinkControlProc, true},
    BuiltinControl{"menu", CTL_MENU, &MenuControlProc, false},
    BuiltinControl{"progress", CTL_PROGRESS, &RangeControlProc, false},
    BuiltinControl{"slider", CTL_SLIDER, &RangeControlProc, false},
    BuiltinControl{"scrollbar", CTL_SCROLLBAR, &ScrollbarControlProc, false},
    BuiltinControl{"frame", CTL_FRAME, &FrameControlProc, false},
};

// The size is written out and must match the entries: a larger one would leave empty views at the
// end, which would match an empty type.
constexpr std::array<std::u16string_view, 18> kWidgetTypes = {
    u"button",     u"checkbox", u"radio",           u"text",     u"edit",   u"password",  u"number",
    u"textarea",   u"select",   u"select-dropdown", u"progress", u"slider", u"scrollbar", u"vscrollbar",
    u"hscrollbar", u"menu",     u"frame",           u"hidden"};

}  // namespace

const BuiltinControl* FindBuiltinControl(std::string_view name) {
  for (const BuiltinControl& control : kControls) {
    if (name == control.name) {
      return &control;
    }
  }
  return nullptr;
}

bool IsBuiltinWidgetType(std::u16string_view type) {
  for (std::u16string_view known : kWidgetTypes) {
    if (type == known) {
      return true;
    }
  }
  return false;
}

UINT ControlTypeOf(Element& element) {
  for (const EventHandlerSlot& slot : element.Extras().handlers) {
    if (slot.behavior.empty()) {
      continue;
    }
    const BuiltinControl* control = FindBuiltinControl(slot.behavior);
    // A hyperlink counts even when the host supplied its handler and the slot is not engine-owned.
    // The first slot that qualifies decides, so the order of attachment matters when an element
    // has several behaviours.
    if (control && (slot.engineOwned || control->offeredToHost)) {
      return control->type;
    }
  }
  return CTL_NO;
}

}  // namespace hlengine
