#include <vector>

#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "OptionList.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "win32/VirtualKeys.h"

// A drop-down list: a caption showing the current option and a popup list of the options under it.
// A press on the control opens or closes the list; a press on an option chooses it and closes the list.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;

const Name& CaptionTag() {
  static const Name tag = Name::Intern("caption");
  return tag;
}

const Name& PopupTag() {
  static const Name tag = Name::Intern("popup");
  return tag;
}

Element* ChildWithTag(Element& self, Name tag) {
  for (Element* child : self.Children()) {
    if (child->Tag() == tag) {
      return child;
    }
  }
  return nullptr;
}

Element* PopupOf(Element& self) { return ChildWithTag(self, PopupTag()); }

void ShowCurrent(Element& self) {
  Element* popup = PopupOf(self);
  Element* caption = ChildWithTag(self, CaptionTag());
  Element* current = popup ? controls::CurrentOption(*popup) : nullptr;
  if (caption) {
    caption->SetText(current ? current->InnerText() : u"");
  }
}

void Choose(Element& self, Element* option) {
  Element* popup = PopupOf(self);
  if (!popup || !option || option == controls::CurrentOption(*popup)) {
    return;
  }
  controls::MakeCurrent(*popup, option);
  ShowCurrent(self);
  RaiseBehaviorEvent(self, SELECT_SELECTION_CHANGED, option, 0);
}

void TogglePopup(Element& self) {
  EngineHost* host = EngineHost::Of(self);
  Element* popup = PopupOf(self);
  if (!host || !popup) {
    return;
  }
  if (host->PopupList().IsShown(*popup)) {
    host->PopupList().Hide(*popup);
  } else {
    host->PopupList().Show(*popup, &self, Popups::PlaceAtAnchor(*popup, self, 2));
  }
}

BOOL OnMouse(Element& self, const MOUSE_PARAMS& mouse) {
  static const Name kOption = Name::Intern("option");
  if (!Bubbling(mouse.cmd) || Plain(mouse.cmd) != MOUSE_DOWN || !(mouse.button_state & MAIN_MOUSE_BUTTON)) {
    return FALSE;
  }
  if (controls::IsDisabled(self)) {
    return FALSE;
  }
  Element* popup = PopupOf(self);
  Element* target = ToElement(mouse.target);
  if (popup && target && popup->Contains(*target)) {
    Element* option = controls::ClosestWithin(*popup, target, kOption);
    if (!option) {
      return TRUE;
    }
    const ElementRef held(self);
    Choose(self, option);
    if (EngineHost* host = EngineHost::Of(self)) {
      host->PopupList().Hide(*popup);
    }
    return TRUE;
  }
  TogglePopup(self);
  return TRUE;
}

BOOL OnKey(Element& self, const KEY_PARAMS& key) {
  Element* popup = PopupOf(self);
  if (!popup || !Bubbling(key.cmd) || Plain(key.cmd) != KEY_DOWN) {
    return FALSE;
  }
  if (key.key_code == static_cast<UINT>(VK_DOWN)) {
    Choose(self, controls::OptionNextTo(*popup, 1));
  } else if (key.key_code == static_cast<UINT>(VK_UP)) {
    Choose(self, controls::OptionNextTo(*popup, -1));
  } else {
    return FALSE;
  }
  return TRUE;
}

BOOL OnMethod(Element& self, METHOD_PARAMS& method) {
  Element* popup = PopupOf(self);
  if (method.methodID == GET_VALUE) {
    Element* current = popup ? controls::CurrentOption(*popup) : nullptr;
    if (current) {
      controls::SetStringValue(static_cast<VALUE_PARAMS&>(method).val, controls::OptionValue(*current));
    }
    return TRUE;
  }
  if (method.methodID == SET_VALUE) {
    const auto text = controls::ValueAsText(static_cast<VALUE_PARAMS&>(method).val);
    if (popup) {
      controls::MakeCurrent(*popup, text ? controls::OptionWithValue(*popup, *text) : nullptr);
    }
    ShowCurrent(self);
    return TRUE;
  }
  return FALSE;
}

// Gives the control its caption and its popup list, moving loose options into the list.
void Assemble(Element& self) {
  static const Name kOption = Name::Intern("option");
  static const Name kSelected = Name::Intern("selected");
  if (!ChildWithTag(self, CaptionTag())) {
    self.Insert(*Element::Create(CaptionTag()), 0);
  }
  Element* popup = PopupOf(self);
  if (!popup) {
    popup = Element::Create(PopupTag());
    std::vector<Element*> loose;
    for (Element* child : self.Children()) {
      if (child->Tag() == kOption) {
        loose.push_back(child);
      }
    }
    self.Insert(*popup, self.ChildCount());
    for (Element* option : loose) {
      popup->Insert(*option, popup->ChildCount());
    }
  }
  const std::vector<Element*> options = controls::OptionsOf(*popup);
  Element* chosen = controls::CurrentOption(*popup);
  for (Element* option : options) {
    if (!chosen && option->FindAttribute(kSelected)) {
      chosen = option;
    }
  }
  if (!chosen && !options.empty()) {
    chosen = options.front();
  }
  controls::MakeCurrent(*popup, chosen);
  ShowCurrent(self);
}

}  // namespace

BOOL DropdownControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({Assemble, OnMouse, OnKey, OnMethod}, he, group, record);
}

}  // namespace hlengine
