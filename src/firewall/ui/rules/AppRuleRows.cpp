/*
 * Clones the page's templates into group and application rows, and finds the place for each new
 * one by walking the rows already there. A group has to be added before its applications, because
 * an application row goes into the group row's `.expandable`. Nothing is cached: the order is read
 * back from the page at each insertion, so it holds only while rows enter through these functions.
 */
#include "firewall/ui/rules/AppRuleRows.h"

#include <string_view>

#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "engine/GuidText.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"

namespace app_rules {
namespace {

using htmlayout::dom::element;

// The label of a group without a name, followed by a number when others came before it.
constexpr UINT kNewGroupLabel = 305;

std::u16string TextOf(const element& container, const char16_t* selector) {
  const element found = container.is_valid() ? container.find_first(selector) : element();
  return found.is_valid() ? found.text() : std::u16string();
}

// An empty name leaves the template's own text and its `IDS` attribute together as they were.
void SetNameText(element clone, const char16_t* selector, const std::u16string& name) {
  element text = clone.find_first(selector);
  if (name.empty() || !text.is_valid()) {
    return;
  }
  text.set_text(name.c_str(), name.size());
  text.remove_attribute("IDS");
}

// The clone takes the GUID text as its id, so a later search for the template's id still means the
// template. It is in no tree until the caller inserts it.
element CloneTemplate(const element& list, std::u16string_view id, const std::u16string& guidText) {
  const element source = GetElementByIdInSameWindow(list, id);
  if (!source.is_valid()) {
    return {};
  }
  element clone = source.clone();
  clone.remove_attribute("hidden");
  clone.set_attribute("id", guidText.c_str());
  return clone;
}

// The first child from `first` on whose name under `selector` is not below `name`, ignoring case; the end
// when none.
UINT SortedIndex(const element& container, UINT first, const char16_t* selector, const std::u16string& name) {
  // The walk relies on the rows being sorted already. With "Alpha", "Mail" and "Zip" listed,
  // "mail" stops at index 1, as "Mail" compares equal and not below.
  UINT index = first;
  while (index < container.children_count() &&
         crt::CompareIgnoreAsciiCase(TextOf(container.child(index), selector), name) < 0) {
    ++index;
  }
  return index;
}

void InsertMenuItem(const element& list, std::u16string_view menuId, const char16_t* word, const std::u16string& label,
                    const std::u16string& guidText, UINT index) {
  element menu = GetElementByIdInSameWindow(list, menuId);
  if (!menu.is_valid()) {
    return;
  }
  element item = element::create("li", label.c_str());
  menu.insert(item, index);
  item.set_attribute("name", word);
  item.set_attribute("guid", guidText.c_str());
}

// An unnamed group is numbered by all items already in `move_submenu`, named ones included: the
// first item gets the bare label, one added after three others gets the label and 3.
std::u16string MenuLabel(const element& list, const std::u16string& name) {
  if (!name.empty()) {
    return name;
  }
  const element moveMenu = GetElementByIdInSameWindow(list, u"move_submenu");
  const UINT before = moveMenu.is_valid() ? moveMenu.children_count() : 0;
  const std::u16string label = htmlui::LanguageString(kNewGroupLabel);
  return before > 0 ? label + crt::FormatW(u"%u", before) : label;
}

bool IsSystemProcesses(const element& row) {
  const char16_t* id = row.get_attribute("id");
  return id != nullptr && std::u16string_view(id) == kSystemProcessesId;
}

}  // namespace

std::u16string GuidText(const GUID& guid) {
  WCHAR text[engine::kGuidTextLength] = {};
  FormatGuidString(guid, text);
  return text;
}

// "C:\Apps\mail.exe" gives "mail.exe"; a name without a backslash comes back whole, and one ending
// in a backslash gives the empty text.
std::u16string DisplayName(const std::u16string& name) {
  const size_t backslash = name.rfind(u'\\');
  return backslash == std::u16string::npos ? name : name.substr(backslash + 1);
}

element AddGroupRow(const element& list, const std::u16string& name, const std::u16string& guidText) {
  element tree = GetElementByIdInSameWindow(list, u"tree_list");
  element row = CloneTemplate(list, u"template_group", guidText);
  if (!tree.is_valid() || !row.is_valid()) {
    return {};
  }
  SetNameText(row, u".group_name", name);
  // The system-processes row stays first whatever the names; the menus list the groups alone, so their items
  // stand one place before the group's row.
  const element first = tree.child(0);
  const UINT groupsStart = first.is_valid() && IsSystemProcesses(first) ? 1 : 0;
  // No row's name is below the empty one, so an unnamed group lands at the front of the groups.
  const UINT index = SortedIndex(tree, groupsStart, u".group_name", name);
  tree.insert(row, index);
  // Made once, before either menu grows: after the first insertion the count, and so the number,
  // would be one higher. With the system row present, a group at row 3 has its menu items at 2.
  const std::u16string label = MenuLabel(list, name);
  InsertMenuItem(list, u"move_submenu", u"move_app", label, guidText, index - groupsStart);
  InsertMenuItem(list, u"new_app_popup", u"new_app", label, guidText, index - groupsStart);
  return row;
}

element AddApplicationRow(const element& list, const element& groupRow, const Zfw::CZfwApplication& application) {
  element members = groupRow.is_valid() ? groupRow.find_first(u".expandable") : element();
  element row = CloneTemplate(list, u"template_app", GuidText(application.Guid()));
  if (!members.is_valid() || !row.is_valid()) {
    return {};
  }
  const std::u16string name = DisplayName(application.Name());
  SetNameText(row, u".app_name", name);
  row.set_state(0, STATE_CHECKED, false);
  // An equal name goes before the one already listed: the newest of equals comes first.
  members.insert(row, SortedIndex(members, 0, u".app_name", name));
  ShowLevel(row, application.GetSimpleRulePosition());
  return row;
}

// A row without a level control is left alone.
void ShowLevel(const element& row, int rule) {
  element level = row.find_first(u".leds_small");
  if (level.is_valid()) {
    level.set_value(json::value(rule == eFW_SimpleRule_PacketRules ? 0 : rule));
  }
}

}  // namespace app_rules
