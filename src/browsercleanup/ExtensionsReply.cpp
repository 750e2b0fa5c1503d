/*
 * Prepares a scan reply in place: for each browser under "toolbars" it marks the add-ons as
 * ignored or not, then reorders them. Both steps work on references into the reply, so the
 * caller's tree changes directly.
 */
#include "browsercleanup/ExtensionsReply.h"

#include <algorithm>
#include <vector>

#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "crt/Utf.h"

namespace browsercleanup {

namespace {

int32_t Rating(const JsonTree& plugin) { return ReadInteger(TextAt(plugin, u"rating")).value_or(0); }

// The tree's own sort does not keep equal add-ons in their order.
void StableSort(JsonTree& plugins) {
  // Sorts pointers to the entries rather than the entries; they point into plugins, which must
  // stay unchanged until the copies below are made.
  std::vector<const JsonTree::value_type*> ordered;
  for (const JsonTree::value_type& plugin : plugins) {
    ordered.push_back(&plugin);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const JsonTree::value_type* left, const JsonTree::value_type* right) {
                     return ComparePlugins(*left, *right);
                   });
  // Starts from the node's own text so that the swap replaces only the order of the children.
  JsonTree sorted(plugins.data());
  for (const JsonTree::value_type* plugin : ordered) {
    sorted.push_back(*plugin);
  }
  plugins.swap(sorted);
}

bool IsIgnored(const JsonTree& plugin, const IgnoreStore& ignored) {
  const std::string key = MakeIgnoreKey(TextAt(plugin, u"browser"), TextAt(plugin, u"id"));
  // A true "disallow_ignore" overrides a stored key; when the flag is absent the user's choice
  // stands.
  return ignored.Contains(key) && ReadBoolean(plugin, u"disallow_ignore") != true;
}

}  // namespace

std::string MakeIgnoreKey(const std::u16string& browser, const std::u16string& pluginId) {
  return crt::Utf16ToUtf8(browser + u":" + pluginId);
}

bool ComparePlugins(const JsonTree::value_type& left, const JsonTree::value_type& right) {
  const int32_t leftRating = Rating(left.second);
  const int32_t rightRating = Rating(right.second);
  // Ratings compare as numbers, lowest first: -1 comes before 9, and 9 before 10. Names matter
  // only between equal ratings.
  if (leftRating != rightRating) {
    return leftRating < rightRating;
  }
  return TextAt(left.second, u"name") < TextAt(right.second, u"name");
}

void MarkAndSortPlugins(JsonTree& reply, const IgnoreStore& ignored) {
  const auto toolbars = reply.get_child_optional(u"toolbars");
  if (!toolbars) {
    return;
  }
  for (auto& [browserKey, browser] : *toolbars) {
    const auto plugins = browser.get_child_optional(u"extensions");
    if (!plugins) {
      // A browser without an "extensions" list is skipped, and the others are still processed.
      continue;
    }
    for (auto& [pluginKey, plugin] : *plugins) {
      plugin.put(u"is_ignored", std::u16string(IsIgnored(plugin, ignored) ? u"true" : u"false"));
    }
    StableSort(*plugins);
  }
}

}  // namespace browsercleanup
