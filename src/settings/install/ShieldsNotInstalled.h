#pragma once

// Which shields the user could still install: those whose installer component the install state reports
// as absent, in the shield table's order.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace settings {

// Whether the installer recorded the component as installed; empty when that cannot be told.
using ComponentQuery = std::function<std::optional<bool>(const std::u16string& component)>;

// A row the query cannot answer is left out.
std::vector<std::u16string> GetShieldsNotInstalled(const ComponentQuery& installed);
// From the installation's own record; every row is unanswered when that record cannot be read.
std::vector<std::u16string> GetShieldsNotInstalled();

}  // namespace settings
