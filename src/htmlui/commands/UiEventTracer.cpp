/*
 * Turns a click or a selection change into a line of usage text and gives it to the application's
 * tracker. The event code picks the builder, one for clicks and one for selections, and other
 * events yield nothing. A click needs a label on the clicked element, while a selection is
 * described through the parent of the control. The page's address goes in front in brackets, so a
 * ticked box with the RW binding "AutoStart" becomes "[page] {checkbox} AutoStart (1)".
 */
#include "htmlui/commands/UiEventTracer.h"

#include <initializer_list>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "htmlui/ZmAppServices.h"

namespace htmlui {
namespace {

// The phase flags are part of the event code, so these constants match one phase of an event; the
// same click seen while bubbling has another code and is not tracked twice.
constexpr UINT kSinkingButtonClick = UINT{BUTTON_CLICK} | UINT{SINKING};
constexpr UINT kHandledSelectionChange = UINT{SELECT_SELECTION_CHANGED} | UINT{HANDLED};

std::u16string AttributeOf(HELEMENT element, const char* name) {
  LPCWSTR value = nullptr;
  if (element == nullptr || HTMLayoutGetAttributeByName(element, name, &value) != HLDOM_OK || value == nullptr) {
    return {};
  }
  return std::u16string(value, crt::WideLength(value));
}

std::u16string FirstNonEmptyAttribute(HELEMENT element, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (std::u16string value = AttributeOf(element, name); !value.empty()) {
      return value;
    }
  }
  return {};
}

// A depth of 1 limits the upward search to the element itself, so a matching ancestor does not
// count.
bool Matches(HELEMENT element, const char16_t* selector) {
  HELEMENT found = nullptr;
  return element != nullptr && HTMLayoutSelectParentW(element, selector, 1, &found) == HLDOM_OK && found == element;
}

std::optional<std::u16string> ControlText(const BEHAVIOR_EVENT_PARAMS& event) {
  UINT type = CTL_NO;
  HTMLayoutControlGetType(event.heTarget, &type);
  const bool checkable = type == CTL_CHECKBOX || type == CTL_RADIO;
  std::u16string kind = type == CTL_CHECKBOX               ? u"{checkbox} "
                        : type == CTL_RADIO                ? u"{radiobutton} "
                        : event.cmd == kSinkingButtonClick ? u"{button} "
                                                           : u"{menu item} ";
  // A checkable control is named by its RW binding first; without one, and for other controls,
  // zm_command, id and name are tried in that order.
  std::u16string label = checkable ? AttributeOf(event.heTarget, "RW") : std::u16string();
  if (label.empty()) {
    label = FirstNonEmptyAttribute(event.heTarget, {"zm_command", "id", "name"});
  }
  if (label.empty()) {
    return std::nullopt;
  }
  std::u16string text = kind + label;
  if (checkable) {
    UINT state = 0;
    HTMLayoutGetElementState(event.heTarget, &state);
    text += (state & STATE_CHECKED) != 0 ? u" (1)" : u" (0)";
  }
  return text;
}

std::u16string SelectionText(const BEHAVIOR_EVENT_PARAMS& event) {
  std::u16string value;
  // Only these kinds of control are searched for a current option; for others the text names the
  // parent alone.
  if (Matches(event.heTarget, u"widget[type=\"select-dropdown\"],popup,select")) {
    value = AttributeOf(htmlayout::dom::element(event.heTarget).find_first(u"option:current"), "value");
  }
  HELEMENT parent = nullptr;
  if (event.heTarget != nullptr) {
    HTMLayoutGetParentElement(event.heTarget, &parent);
  }
  std::u16string text = u"{combobox} " + FirstNonEmptyAttribute(parent, {"RW", "id", "class"});
  if (!value.empty()) {
    text += u" (" + value + u")";
  }
  return text;
}

}  // namespace

std::optional<std::u16string> ElementEventTrackingText(const BEHAVIOR_EVENT_PARAMS& event,
                                                       std::u16string_view pageUrl) {
  std::optional<std::u16string> body;
  if (event.cmd == MENU_ITEM_CLICK || event.cmd == kSinkingButtonClick) {
    body = ControlText(event);
  } else if (event.cmd == kHandledSelectionChange) {
    body = SelectionText(event);
  }
  if (!body) {
    return std::nullopt;
  }
  return u"[" + std::u16string(pageUrl) + u"] " + *body;
}

}  // namespace htmlui

void TrackElementEvent(const BEHAVIOR_EVENT_PARAMS& event, std::u16string_view pageUrl) {
  ZmAppServices* application = GetZmAppServices();
  if (application == nullptr) {
    return;
  }
  if (std::optional<std::u16string> text = htmlui::ElementEventTrackingText(event, pageUrl)) {
    application->TrackPageView(*text);
  }
}
