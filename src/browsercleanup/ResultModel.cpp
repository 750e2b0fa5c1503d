/*
 * Interprets a scan tree in which "toolbars" holds one node per browser, each with "extensions"
 * and "properties", and "protectorinfos" stands beside it. The small predicates decide what is
 * bad, ignored or hijacked, and the counts, walks, summary, alert mask and reset list are built on
 * them, so they agree on what needs cleaning. Missing nodes read as empty and are no error.
 * Changes to a tree go through ForEachPluginWithId, while ComputeAlertMask also works with the
 * stored snooze list.
 */
#include "browsercleanup/ResultModel.h"

#include <string>

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/Whitelist.h"
#include "crt/Utf.h"

namespace browsercleanup {

namespace {

// Only these exact texts rate an add-on bad: " 1" or "01" do not.
bool IsRatedBad(const JsonTree& plugin) {
  const std::u16string rating = TextAt(plugin, u"rating");
  return rating == u"1" || rating == u"2";
}

// Only the exact lower-case "false" means not ignored; a missing field reads "false".
bool IsIgnored(const JsonTree& plugin) { return TextAt(plugin, u"is_ignored", u"false") != u"false"; }

bool IsToClean(const JsonTree& plugin) { return IsRatedBad(plugin) && !IsIgnored(plugin); }

bool IsHijacked(const JsonTree& browser) { return ReadBoolean(browser, u"properties.hijacked").value_or(false); }

bool IsDefaultBrowser(const JsonTree& browser) {
  return ReadBoolean(browser, u"properties.defaultBrowser").value_or(false);
}

// The browsers of "toolbars", or an empty tree when there are none.
const JsonTree& Browsers(const JsonTree& tree) {
  // Static, because a reference is returned: callers can loop over it without a check. Otherwise
  // the reference points into the given tree, which must outlive it.
  static const JsonTree kNone;
  const auto toolbars = tree.get_child_optional(u"toolbars");
  return toolbars ? *toolbars : kNone;
}

// Looked up key by key, so that a browser key holding the path separator cannot reach another node.
JsonTree* FindChild(JsonTree& tree, const std::u16string& key) {
  const auto found = tree.find(key);
  return found == tree.not_found() ? nullptr : &found->second;
}

uint32_t PluginBit(const std::u16string& browser) {
  if (browser == u"chrome") {
    return kAlertChromePlugins;
  }
  if (browser == u"firefox") {
    return kAlertFirefoxPlugins;
  }
  // Any other browser gives 0, which leaves the alert mask unchanged.
  return browser == u"iexplorer" ? kAlertInternetExplorerPlugins : 0;
}

uint32_t HijackBit(const std::u16string& browser) {
  if (browser == u"chrome") {
    return kAlertChromeHijacked;
  }
  if (browser == u"firefox") {
    return kAlertFirefoxHijacked;
  }
  return browser == u"iexplorer" ? kAlertInternetExplorerHijacked : 0;
}

JsonTree SummaryPlugin(const JsonTree& plugin) {
  JsonTree element;
  element.put(u"n", TextAt(plugin, u"name"));
  element.put(u"b", TextAt(plugin, u"browser"));
  element.put(u"id", TextAt(plugin, u"id"));
  return element;
}

void AppendSearchProviders(const std::u16string& browserKey, const JsonTree& browser, JsonTree& providers) {
  const auto searchProviders = browser.get_child_optional(u"properties.SearchProvider");
  if (!searchProviders) {
    return;
  }
  for (const auto& [key, provider] : *searchProviders) {
    JsonTree element;
    // The provider's name is the text of its own node; its key is not used.
    element.put(u"n", provider.data());
    element.put(u"b", browserKey);
    providers.push_back({u"", element});
  }
}

std::u16string ProtectorNames(const JsonTree& protectors) {
  std::u16string names;
  // Empty before the first name only, so "A" and "B" become "A, B".
  const char16_t* separator = u"";
  for (const auto& [key, protector] : protectors) {
    names += separator + TextAt(protector, u"protectorName");
    separator = u", ";
  }
  return names;
}

JsonTree ResetItem(const std::u16string& browserKey, const std::u16string& searchProviderId, uint32_t resetMask) {
  JsonTree item;
  item.put(u"browser", browserKey);
  item.put(u"searchprovider_id", searchProviderId);
  // Written as a decimal text: the mask 0x11 becomes "17".
  item.put(u"elements_to_reset", crt::Utf8ToUtf16(std::to_string(resetMask)));
  return item;
}

}  // namespace

void CountBrowserPlugins(const JsonTree& browser, int32_t& total, int32_t& toClean, int32_t& ignoredBad) {
  const auto plugins = browser.get_child_optional(u"extensions");
  if (!plugins) {
    return;
  }
  for (const auto& [key, plugin] : *plugins) {
    // Adds to the caller's counters without clearing them, so that one set can run over several
    // browsers. Add-ons rated "1", "2" but ignored, and "3" add 3 to the total, 1 to clean and 1
    // ignored.
    ++total;
    if (IsRatedBad(plugin)) {
      ++(IsIgnored(plugin) ? ignoredBad : toClean);
    }
  }
}

bool AreProtectorsFound(const JsonTree& tree) {
  const auto protectors = tree.get_child_optional(u"protectorinfos");
  // A node without children, such as a plain text, counts as no protectors.
  return protectors && !protectors->empty();
}

void ForEachPluginToClean(const ConstPluginVisitor& visit, const JsonTree& tree) {
  for (const auto& [browserKey, browser] : Browsers(tree)) {
    const auto plugins = browser.get_child_optional(u"extensions");
    if (!plugins) {
      continue;
    }
    for (const auto& [key, plugin] : *plugins) {
      if (IsToClean(plugin)) {
        // The visitor gets a reference into the walked tree, so it must not add or remove nodes
        // there; one that edits the kept result is given a copy to walk.
        visit(plugin);
      }
    }
  }
}

void ForEachPluginWithId(const PluginVisitor& visit, JsonTree& tree, const std::u16string& browserKey,
                         const std::u16string& pluginId) {
  JsonTree* toolbars = FindChild(tree, u"toolbars");
  JsonTree* browser = toolbars != nullptr ? FindChild(*toolbars, browserKey) : nullptr;
  JsonTree* plugins = browser != nullptr ? FindChild(*browser, u"extensions") : nullptr;
  if (plugins == nullptr) {
    return;
  }
  for (auto& [key, plugin] : *plugins) {
    // The walk goes on after a match, so add-ons sharing an id are all visited. An empty id
    // matches those that have none.
    if (TextAt(plugin, u"id") == pluginId) {
      visit(plugin);
    }
  }
}

void SetPluginField(const std::u16string& browserKey, const std::u16string& pluginId, const std::u16string& field,
                    const std::u16string& value, JsonTree& tree) {
  // put reads the field as a path, so a dot in its name would make a nested node.
  ForEachPluginWithId([&](JsonTree& plugin) { plugin.put(field, value); }, tree, browserKey, pluginId);
}

bool IsAnyBrowserHijacked(const JsonTree& tree) {
  for (const auto& [key, browser] : Browsers(tree)) {
    if (IsHijacked(browser)) {
      return true;
    }
  }
  return false;
}

JsonTree BuildSummary(const JsonTree& tree) {
  JsonTree plugins;
  // Children with empty keys stand for the elements of a JSON array in a property tree.
  ForEachPluginToClean([&](const JsonTree& plugin) { plugins.push_back({u"", SummaryPlugin(plugin)}); }, tree);
  JsonTree summary;
  JsonTree providers;
  for (const auto& [browserKey, browser] : Browsers(tree)) {
    if (IsHijacked(browser)) {
      AppendSearchProviders(browserKey, browser, providers);
    }
    if (IsDefaultBrowser(browser)) {
      // put replaces the earlier value, so of several default browsers the last one stays.
      summary.put(u"defaultbrowser", browserKey);
    }
  }
  if (const auto protectors = tree.get_child_optional(u"protectorinfos")) {
    // Written whenever the node exists, as an empty text when it has no children; the two lists
    // below are left out when empty.
    summary.put(u"protector", ProtectorNames(*protectors));
  }
  if (!plugins.empty()) {
    summary.push_back({u"toolbars", plugins});
  }
  if (!providers.empty()) {
    summary.push_back({u"searchproviders", providers});
  }
  return summary;
}

uint32_t ComputeAlertMask(const JsonTree& tree) {
  // Saved when it goes, which drops the expired pairs met on the way.
  Whitelist snoozed(kCleanupKeyPath, kWhitelistSubkey);
  // Has to come before the walk, whose visitor asks the list about each add-on.
  snoozed.Load();
  uint32_t mask = 0;
  ForEachPluginToClean(
      [&](const JsonTree& plugin) {
        const std::u16string browser = TextAt(plugin, u"browser");
        // Snoozing silences add-ons only; the hijack and protector bits below are set regardless.
        // An add-on is matched by its own "browser" text, a hijack by the key under "toolbars".
        if (!snoozed.Contains(browser, TextAt(plugin, u"id"))) {
          mask |= PluginBit(browser);
        }
      },
      tree);
  for (const auto& [browserKey, browser] : Browsers(tree)) {
    if (IsHijacked(browser)) {
      mask |= HijackBit(browserKey);
    }
  }
  if (AreProtectorsFound(tree)) {
    mask |= kAlertProtectors;
  }
  // A Chrome add-on that is not snoozed, a hijacked Chrome and a protector give 0x4 + 0x200 +
  // 0x4000 = 0x4204; a second such add-on changes nothing.
  return mask;
}

JsonTree BuildResetList(const std::u16string& searchProviderId, uint32_t resetMask, bool oneBrowser,
                        const std::u16string& browserKey, const JsonTree& tree) {
  JsonTree items;
  // Here the tree is not read, so an empty one will do, and the browser need not be hijacked.
  if (oneBrowser) {
    items.push_back({u"", ResetItem(browserKey, searchProviderId, resetMask)});
    return items;
  }
  for (const auto& [key, browser] : Browsers(tree)) {
    if (IsHijacked(browser)) {
      items.push_back({u"", ResetItem(key, searchProviderId, resetMask)});
    }
  }
  return items;
}

}  // namespace browsercleanup
