#include <vector>

#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "OptionList.h"
#include "TypeAhead.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "win32/VirtualKeys.h"

// A drop-down list: a caption showing the current option and a popup list of the options under it.
// A press on the control opens or closes the list; a press on an option chooses it and closes the list.
// The arrows, Home and End choose without opening; typed letters choose the option they begin. An
// editable drop-down takes typed text into its caption instead.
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

const Name& ValueName() {
  static const Name name = Name::Intern("value");
  return name;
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
Element* CaptionOf(Element& self) { return ChildWithTag(self, CaptionTag()); }

bool IsEditable(const Element& self) {
  static const Name kEditable = Name::Intern("editable");
  return self.FindAttribute(kEditable) != nullptr;
}

// The caption shows the text and carries the value of the current option, so that selectors on the
// caption's value follow the choice.
void ShowCurrent(Element& self) {
  Element* popup = PopupOf(self);
  Element* caption = CaptionOf(self);
  Element* current = popup ? controls::CurrentOption(*popup) : nullptr;
  if (!caption) {
    return;
  }
  caption->SetText(current ? current->InnerText() : u"");
  if (current) {
    caption->SetAttribute(ValueName(), controls::OptionValue(*current));
  } else {
    caption->RemoveAttribute(ValueName());
  }
}

// The list is the target of the change, the chosen option its source: the drop-down is the list's parent.
void Choose(Element& self, Element* option, UINT reason) {
  Element* popup = PopupOf(self);
  if (!popup || !option || option == controls::CurrentOption(*popup) || controls::IsDisabled(*option)) {
    return;
  }
  controls::MakeCurrent(*popup, option);
  ShowCurrent(self);
  RaiseBehaviorEvent(*popup, SELECT_SELECTION_CHANGED, option, reason);
}

bool IsOpen(Element& self) {
  EngineHost* host = EngineHost::Of(self);
  Element* popup = PopupOf(self);
  return host && popup && host->PopupList().IsShown(*popup);
}

void Close(Element& self) {
  EngineHost* host = EngineHost::Of(self);
  Element* popup = PopupOf(self);
  if (host && popup) {
    host->PopupList().Hide(*popup);
  }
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
  if (!controls::IsEnabled(self)) {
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
    Choose(self, option, BY_MOUSE_CLICK);
    Close(self);
    return TRUE;
  }
  TogglePopup(self);
  return TRUE;
}

Element* OptionForKey(Element& popup, UINT key) {
  const std::vector<Element*> options = controls::OptionsOf(popup);
  if (options.empty()) {
    return nullptr;
  }
  switch (key) {
    case VK_DOWN:
      return controls::OptionNextTo(popup, 1);
    case VK_UP:
      return controls::OptionNextTo(popup, -1);
    case VK_HOME:
      return options.front();
    case VK_END:
      return options.back();
    default:
      return nullptr;
  }
}

// The text of an editable drop-down is its value.
void EditCaption(Element& caption, const std::u16string& text) {
  caption.SetText(text);
  caption.SetAttribute(ValueName(), text);
  RaiseBehaviorEvent(caption, EDIT_VALUE_CHANGED, &caption, BY_KEY_CLICK);
}

// Enter and Escape close an open list and are left to the page otherwise; Alt+Down and F4 open or close it.
BOOL OnKeyDown(Element& self, Element& popup, const KEY_PARAMS& key) {
  const bool open = IsOpen(self);
  const bool toggle = key.key_code == static_cast<UINT>(VK_F4) ||
                      (key.key_code == static_cast<UINT>(VK_DOWN) && (key.alt_state & ALT_KEY_PRESSED));
  if (toggle) {
    TogglePopup(self);
    return TRUE;
  }
  if (key.key_code == static_cast<UINT>(VK_RETURN) || key.key_code == static_cast<UINT>(VK_ESCAPE)) {
    if (open) {
      Close(self);
    }
    return open ? TRUE : FALSE;
  }
  if (IsEditable(self) && key.key_code == static_cast<UINT>(VK_BACK)) {
    Element* caption = CaptionOf(self);
    const std::u16string text = caption ? caption->InnerText() : u"";
    if (!text.empty()) {
      EditCaption(*caption, text.substr(0, text.size() - 1));
    }
    return TRUE;
  }
  Element* option = OptionForKey(popup, key.key_code);
  if (!option) {
    return FALSE;
  }
  Choose(self, option, BY_KEY_CLICK);
  return TRUE;
}

BOOL OnKey(Element& self, const KEY_PARAMS& key) {
  Element* popup = PopupOf(self);
  if (!popup || !Bubbling(key.cmd) || !controls::IsEnabled(self)) {
    return FALSE;
  }
  if (Plain(key.cmd) == KEY_DOWN) {
    return OnKeyDown(self, *popup, key);
  }
  if (Plain(key.cmd) != KEY_CHAR || key.key_code < 0x20 || key.key_code > 0xFFFF) {
    return FALSE;
  }
  const char16_t typed = static_cast<char16_t>(key.key_code);
  Element* caption = CaptionOf(self);
  if (IsEditable(self) && caption) {
    EditCaption(*caption, caption->InnerText() + typed);
  } else {
    Choose(self, controls::TypeAhead(self, *popup, typed), BY_KEY_CLICK);
  }
  return TRUE;
}

// The change the control announced itself (one of its options the source) reaches the rest of the page
// as handled.
BOOL OnBehavior(Element& self, const BEHAVIOR_EVENT_PARAMS& event) {
  Element* popup = PopupOf(self);
  return popup && controls::IsOwnSelectionChange(*popup, event);
}

std::u16string CurrentValue(Element& self) {
  Element* popup = PopupOf(self);
  Element* current = popup ? controls::CurrentOption(*popup) : nullptr;
  if (IsEditable(self)) {
    Element* caption = CaptionOf(self);
    return caption ? caption->InnerText() : u"";
  }
  return current ? controls::OptionValue(*current) : u"";
}

BOOL OnMethod(Element& self, METHOD_PARAMS& method) {
  Element* popup = PopupOf(self);
  if (method.methodID == GET_VALUE) {
    const bool chosen = popup && controls::CurrentOption(*popup);
    if (chosen || IsEditable(self)) {
      controls::SetStringValue(static_cast<VALUE_PARAMS&>(method).val, CurrentValue(self));
    }
    return TRUE;
  }
  if (method.methodID == SET_VALUE) {
    const auto text = controls::ValueAsText(static_cast<VALUE_PARAMS&>(method).val);
    if (popup) {
      controls::MakeCurrent(*popup, text ? controls::OptionWithValue(*popup, *text) : nullptr);
    }
    ShowCurrent(self);
    Element* caption = CaptionOf(self);
    if (IsEditable(self) && caption && text && !(popup && controls::CurrentOption(*popup))) {
      caption->SetText(*text);
      caption->SetAttribute(ValueName(), *text);
    }
    return TRUE;
  }
  return FALSE;
}

// Gives the control its caption and its popup list, moving loose options into the list.
void Assemble(Element& self) {
  static const Name kOption = Name::Intern("option");
  static const Name kSelected = Name::Intern("selected");
  if (!CaptionOf(self)) {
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
  return controls::DispatchControlEvent(
      {.attached = Assemble, .mouse = OnMouse, .key = OnKey, .method = OnMethod, .behavior = OnBehavior}, he, group,
      record);
}

}  // namespace hlengine
