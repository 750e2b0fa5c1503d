#pragma once

// Menus written as text, packed as the home platform's menu template (RT_MENU). One entry a line, each
// level indented two spaces deeper than its popup, "#" starting a comment line:
//
//   popup <text>                  a submenu; its entries follow, indented
//   item <id> <text> [{flags}]    a command: id in decimal or 0x hex; flags "grayed", "disabled",
//                                 "checked", separated by commas
//   separator

#include <string>
#include <string_view>

namespace rcpack {

// Throws std::runtime_error naming the line of a malformed entry.
std::string MenuTemplateFromText(std::string_view text);

}  // namespace rcpack
