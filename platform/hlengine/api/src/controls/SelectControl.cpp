/*
 * Turns presses, keys and value methods into changes of a list's current option. User input that
 * picks an option goes through Choose, which announces a change only when the option differs from
 * the current one. SET_VALUE and the initial selection call MakeCurrent directly, so they skip
 * that announcement. Handlers return TRUE for the input they take and FALSE for the rest.
 */
#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "Handles.h"
#include "OptionList.h"
#include "TypeAhead.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "win32/VirtualKeys.h"

// A list of options shown in place: a press on an option makes it current (Control toggles it in a
// multiple list), the up and down arrows move through the list.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;

// A null option is normal here: type-ahead returns null when nothing matches, and the selection
// then stays as it is. The option is made current before the event is raised, so a handler that
// asks for the value gets the new one.
void Choose(Element& self, Element* option, UINT reason) {
  if (!option || option == controls::CurrentOption(self)) {
    return;
  }
  controls::MakeCurrent(self, option);
  RaiseBehaviorEvent(self, SELECT_SELECTION_CHANGED, option, reason);
}

BOOL OnMouse(Element& self, const MOUSE_PARAMS& mouse) {
  static const Name kOption = Name::Intern("option");
  if (!Bubbling(mouse.cmd) || Plain(mouse.cmd) != MOUSE_DOWN || !(mouse.button_state & MAIN_MOUSE_BUTTON)) {
    return FALSE;
  }
  // The press may land on an element nested inside an option, so the search goes from the target
  // up to the option that holds it.
  Element* option = controls::ClosestWithin(self, ToElement(mouse.target), kOption);
  if (!option || controls::IsDisabled(*option) || controls::IsDisabled(self)) {
    return FALSE;
  }
  // Control flips the checked state of this one option and leaves the others alone. It bypasses
  // Choose, because a second press on the same option must still toggle and announce it.
  if (ControlTypeOf(self) == CTL_SELECT_MULTIPLE && (mouse.alt_state & CONTROL_KEY_PRESSED)) {
    const bool checked = (option->State() & kStateChecked) != 0;
    if (checked) {
      option->ChangeState(0, kStateChecked, true);
    } else {
      option->ChangeState(kStateChecked, 0, true);
    }
    RaiseBehaviorEvent(self, SELECT_SELECTION_CHANGED, option, BY_MOUSE_CLICK);
    return TRUE;
  }
  Choose(self, option, BY_MOUSE_CLICK);
  return TRUE;
}

BOOL OnKey(Element& self, const KEY_PARAMS& key) {
  if (!Bubbling(key.cmd) || controls::IsDisabled(self)) {
    return FALSE;
  }
  // Codes below 0x20 are control characters such as Enter (0x0D), and codes above 0xFFFF would not
  // fit the char16_t cast. A printable character counts as handled even when no option begins with
  // it.
  if (Plain(key.cmd) == KEY_CHAR && key.key_code >= 0x20 && key.key_code <= 0xFFFF) {
    Choose(self, controls::TypeAhead(self, self, static_cast<char16_t>(key.key_code)), BY_KEY_CLICK);
    return TRUE;
  }
  if (Plain(key.cmd) != KEY_DOWN) {
    return FALSE;
  }
  if (key.key_code == static_cast<UINT>(VK_DOWN)) {
    Choose(self, controls::OptionNextTo(self, 1), BY_KEY_CLICK);
  } else if (key.key_code == static_cast<UINT>(VK_UP)) {
    Choose(self, controls::OptionNextTo(self, -1), BY_KEY_CLICK);
  } else {
    return FALSE;
  }
  return TRUE;
}

// The change the control announced itself (one of its options the source) reaches the rest of the page
// as handled.
BOOL OnBehavior(Element& self, const BEHAVIOR_EVENT_PARAMS& event) {
  return controls::IsOwnSelectionChange(self, event);
}

BOOL OnMethod(Element& self, METHOD_PARAMS& method) {
  if (method.methodID == GET_VALUE) {
    Element* current = controls::CurrentOption(self);
    VALUE& value = static_cast<VALUE_PARAMS&>(method).val;
    // Without a current option the caller's value is left untouched, though the method still
    // counts as handled.
    if (current) {
      controls::SetStringValue(value, controls::OptionValue(*current));
    }
    return TRUE;
  }
  if (method.methodID == SET_VALUE) {
    const auto text = controls::ValueAsText(static_cast<VALUE_PARAMS&>(method).val);
    // A value that yields no text asks for no current option.
    controls::MakeCurrent(self, text ? controls::OptionWithValue(self, *text) : nullptr);
    return TRUE;
  }
  return FALSE;
}

// The first option carrying the attribute wins, whatever the attribute's value, and later ones are
// ignored. If none carries it, nothing is made current here.
void OnAttached(Element& self) {
  static const Name kSelected = Name::Intern("selected");
  for (Element* option : controls::OptionsOf(self)) {
    if (option->FindAttribute(kSelected)) {
      controls::MakeCurrent(self, option);
      return;
    }
  }
}

}  // namespace

BOOL SelectControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent(
      {.attached = OnAttached, .mouse = OnMouse, .key = OnKey, .method = OnMethod, .behavior = OnBehavior}, he, group,
      record);
}

}  // namespace hlengine
