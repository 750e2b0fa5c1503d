#pragma once

// How a scan reply is prepared before it is kept: every add-on marked ignored or not from the ignore store, and
// each browser's add-ons ordered by rating, then by name.

#include <string>

#include "browsercleanup/JsonDocument.h"

namespace browsercleanup {

class IgnoreStore;

// The UTF-8 text "<browser>:<plugin id>" under which the ignore store keeps an add-on.
std::string MakeIgnoreKey(const std::u16string& browser, const std::u16string& pluginId);
// By "rating" as a signed integer (0 when absent or not a number), then by "name" in code-unit order.
bool ComparePlugins(const JsonTree::value_type& left, const JsonTree::value_type& right);
// Puts "is_ignored" on every add-on of every browser under "toolbars" (an add-on that forbids ignoring is never
// ignored) and sorts each browser's add-ons, keeping the order of equal ones.
void MarkAndSortPlugins(JsonTree& reply, const IgnoreStore& ignored);

}  // namespace browsercleanup
