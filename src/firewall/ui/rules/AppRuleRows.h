#pragma once

// The rows of the application rules list: a group row per application group, sorted by name after the
// system-processes row, with its entries in the page's two group menus, and an application row per member,
// sorted by name inside its group. Names come from the firewall and are set as text, never as markup.

#include <string>

#include "engine/interfaces/ZfwApplication.h"
#include "hlengine/DomElement.h"

namespace app_rules {

// The id of the row of the system's own processes, first in the list.
inline constexpr char16_t kSystemProcessesId[] = u"system_proc";

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", as rows and menu items carry a group's or an application's GUID.
std::u16string GuidText(const GUID& guid);

// The application's name as the list shows it: the part after the last backslash of a path.
std::u16string DisplayName(const std::u16string& name);

// A clone of the page's `template_group` inserted into `tree_list`, and the group's items in `move_submenu` and
// `new_app_popup`; none without the template or the list.
htmlayout::dom::element AddGroupRow(const htmlayout::dom::element& list, const std::u16string& name,
                                    const std::u16string& guidText);

// Sets the row's level control to the simple rule, the packet-rules rule as level 0.
void ShowLevel(const htmlayout::dom::element& row, int rule);

// A clone of the page's `template_app` inserted into the group row's `.expandable`; none without either.
htmlayout::dom::element AddApplicationRow(const htmlayout::dom::element& list, const htmlayout::dom::element& groupRow,
                                          const Zfw::CZfwApplication& application);

}  // namespace app_rules
