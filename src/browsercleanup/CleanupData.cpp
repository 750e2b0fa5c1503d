/*
 * Builds the JSON trees that ask the service to remove, enable or disable add-ons, and turns a
 * failure code in its reply into an exception. Fields missing from a removal record become the
 * text "null", so the item keeps its full shape.
 */
#include "browsercleanup/CleanupData.h"

#include <algorithm>

#include "browsercleanup/BrowserException.h"
#include "browsercleanup/JsonDocument.h"

namespace browsercleanup {

namespace {

constexpr char16_t kMissing[] = u"null";
constexpr int32_t kFirstFailureCode = 5000;
constexpr int32_t kLastFailureCode = 10020;

std::u16string WithoutQuotes(std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u'"'), text.end());
  return text;
}

}  // namespace

JsonTree MakePluginRemovalItem(const JsonTree& plugin) {
  JsonTree items;
  // Appended with push_back because put would read a dot in the browser name as a path separator
  // and nest the entry.
  items.push_back({TextAt(plugin, u"browser", kMissing), JsonTree(TextAt(plugin, u"id", kMissing))});
  JsonTree item;
  item.put(u"internal_id", TextAt(plugin, u"internal_id", kMissing));
  item.push_back({u"items", items});
  item.put(u"protector_path", std::u16string());
  return item;
}

JsonTree MakeProtectorRemovalItem(const JsonTree& protector) {
  std::u16string paths;
  if (const auto listed = protector.get_child_optional(u"path")) {
    // The separator is empty only before the first path, so "C:\a" and "C:\b" give C:\a,C:\b
    // without a leading comma.
    const char16_t* separator = u"";
    for (const auto& [key, path] : *listed) {
      paths += separator + WithoutQuotes(path.data());
      separator = u",";
    }
  }
  JsonTree item;
  item.put(u"internal_id", TextAt(protector, u"internalId", kMissing));
  item.put(u"items", std::u16string());
  item.put(u"protector_path", paths);
  return item;
}

JsonTree MakeEnableDisableData(bool enable, const std::u16string& browser, const std::u16string& pluginId) {
  JsonTree element;
  element.put(u"browser", browser);
  element.put(u"extension_id", pluginId);
  JsonTree list;
  // A child with an empty key is how a property tree represents an array element.
  list.push_back({u"", element});
  JsonTree data;
  data.push_back({enable ? u"enable" : u"disable", list});
  return data;
}

void CheckCleanupReply(const JsonTree& reply) {
  const int32_t code = ReadInteger(TextAt(reply, u"Results.RemovePluginCleanupAppReturned")).value_or(0);
  // Both ends count as failures: 5000 and 10020 throw, 4999 and 10021 pass.
  if (code >= kFirstFailureCode && code <= kLastFailureCode) {
    throw BrowserException(code);
  }
}

}  // namespace browsercleanup
