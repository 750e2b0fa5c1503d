/*
 * Works out the role by asking four sources in turn: selectors for known classes, the engine's
 * control type, the markup, and a set of last guesses. The first source that answers wins, so
 * their order is part of the result. In the first three an empty optional means "ask the next
 * one", while 0 is a final answer that makes the element no object of its own.
 */
#include "behaviors/accessibility/GetAccRole.h"

#include <optional>
#include <string_view>
#include <utility>

#include "com/Accessibility.h"
#include "htmlui/elements/IsEditableElement.h"

using htmlayout::dom::element;

namespace {

// Engine control types the published enumeration does not name.
constexpr UINT kFrameSetControl = 26;
constexpr UINT kTooltipControl = 31;

// Runs before the control type is looked at, so a button with the class "zm_combobox" is reported
// as a combo box.
std::optional<LONG> RoleOfSelector(const element& candidate) {
  if (candidate.test(u".taskbar")) {
    return ROLE_SYSTEM_MENUBAR;
  }
  // Tested before the item rule, so an element in the taskbar that is both "sub_menu" and "item"
  // counts as a popup menu.
  if (candidate.test(u".taskbar .sub_menu")) {
    return ROLE_SYSTEM_MENUPOPUP;
  }
  if (candidate.test(u".taskbar .sub_menu .item")) {
    return ROLE_SYSTEM_MENUITEM;
  }
  if (candidate.test(u".zm_combobox") || candidate.test(u"[name=\"popup\"]")) {
    return ROLE_SYSTEM_COMBOBOX;
  }
  if (candidate.test(u".list > table > tr > th")) {
    return ROLE_SYSTEM_COLUMN;
  }
  return std::nullopt;
}

std::optional<LONG> RoleOfControlType(UINT type) {
  // Edit controls come in several types, so the helper sorts them out ahead of the switch.
  if (IsEditControlType(type)) {
    return ROLE_SYSTEM_TEXT;
  }
  switch (type) {
    case CTL_BUTTON:
      return ROLE_SYSTEM_PUSHBUTTON;
    case CTL_CHECKBOX:
      return ROLE_SYSTEM_CHECKBUTTON;
    case CTL_RADIO:
      return ROLE_SYSTEM_RADIOBUTTON;
    case CTL_SELECT_SINGLE:
    case CTL_SELECT_MULTIPLE:
      return ROLE_SYSTEM_LIST;
    case CTL_DD_SELECT:
      return ROLE_SYSTEM_COMBOBOX;
    case CTL_PROGRESS:
      return ROLE_SYSTEM_PROGRESSBAR;
    case CTL_SLIDER:
      return ROLE_SYSTEM_SLIDER;
    case CTL_SCROLLBAR:
      return ROLE_SYSTEM_SCROLLBAR;
    case CTL_HYPERLINK:
      return ROLE_SYSTEM_LINK;
    case CTL_MENUBAR:
      return ROLE_SYSTEM_MENUBAR;
    case CTL_MENU:
      return ROLE_SYSTEM_MENUPOPUP;
    case CTL_MENUBUTTON:
      return ROLE_SYSTEM_BUTTONDROPDOWN;
    // An explicit 0, unlike the empty optional below: the search ends here, and a frame gets no
    // role even if its markup names one.
    case CTL_FRAME:
      return 0;
    case kFrameSetControl:
      return ROLE_SYSTEM_PANE;
    case kTooltipControl:
      return ROLE_SYSTEM_TOOLTIP;
    default:
      return std::nullopt;
  }
}

// Values of the "role" attribute and their MSAA roles. The whole value must match, case included;
// a value not listed leaves the decision to RoleOfLastResort.
constexpr std::pair<std::u16string_view, LONG> kRoleAttributes[] = {
    {u"menubar", ROLE_SYSTEM_MENUBAR},     {u"option", ROLE_SYSTEM_LISTITEM},
    {u"statusbar", ROLE_SYSTEM_STATUSBAR}, {u"toolbar", ROLE_SYSTEM_TOOLBAR},
    {u"panel", ROLE_SYSTEM_PANE},          {u"group", ROLE_SYSTEM_GROUPING},
    {u"menu-item", ROLE_SYSTEM_MENUITEM},  {u"dialog", ROLE_SYSTEM_DIALOG},
    {u"page-tab", ROLE_SYSTEM_PAGETAB},    {u"page-tab-list", ROLE_SYSTEM_PAGETABLIST},
    {u"text", ROLE_SYSTEM_STATICTEXT},
};

std::optional<LONG> RoleOfAttribute(const element& candidate) {
  const char16_t* role = candidate.get_attribute("role");
  if (role == nullptr) {
    return std::nullopt;
  }
  for (const auto& [name, number] : kRoleAttributes) {
    if (name == role) {
      return number;
    }
  }
  return std::nullopt;
}

// The presence of the attribute counts, not its value.
bool Has(const element& candidate, const char* attribute) { return candidate.get_attribute(attribute) != nullptr; }

std::optional<LONG> RoleOfMarkup(const element& candidate) {
  if (Has(candidate, "href")) {
    return ROLE_SYSTEM_LINK;
  }
  // The selector matches a list item at any depth below a menu; the parent's control type narrows
  // that to direct children of a menu control.
  if (candidate.test(u"menu li") && candidate.parent().get_ctl_type() == CTL_MENU) {
    return ROLE_SYSTEM_MENUITEM;
  }
  if (candidate.test(u".path") || candidate.test(u".txt")) {
    return ROLE_SYSTEM_STATICTEXT;
  }
  return RoleOfAttribute(candidate);
}

LONG RoleOfLastResort(const element& candidate) {
  if (candidate.get_state(STATE_POPUP)) {
    return ROLE_SYSTEM_MENUPOPUP;
  }
  // The push button role has a further effect: AttachAccessibilityRecursive does not go into such
  // an element, and its behaviour collects no children when attached.
  if (Has(candidate, "zm_command")) {
    return ROLE_SYSTEM_PUSHBUTTON;
  }
  if (Has(candidate, "IDS")) {
    return ROLE_SYSTEM_STATICTEXT;
  }
  if (candidate.test(u"#caption")) {
    return ROLE_SYSTEM_TITLEBAR;
  }
  if (candidate.test(u"widget[type=\"select-dropdown\"] option") || candidate.test(u"select option")) {
    return ROLE_SYSTEM_MENUITEM;
  }
  if (candidate.test(u".edit_cur_item")) {
    return ROLE_SYSTEM_TEXT;
  }
  return 0;
}

}  // namespace

LONG GetAccRole(const element& candidate) {
  if (!candidate.is_valid()) {
    return 0;
  }
  if (const std::optional<LONG> role = RoleOfSelector(candidate)) {
    return *role;
  }
  if (const std::optional<LONG> role = RoleOfControlType(candidate.get_ctl_type())) {
    return *role;
  }
  if (const std::optional<LONG> role = RoleOfMarkup(candidate)) {
    return *role;
  }
  return RoleOfLastResort(candidate);
}
