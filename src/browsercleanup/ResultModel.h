#pragma once

// How the kept scan result is read: which add-ons are to clean, the counts, the walks over add-ons that the
// scanner's and the clean-up page's operations are made of, the alert mask of the silent check, the summary handed
// to the nag screen and the reset dialog, and the browsers' reset items. Free functions over a tree the caller
// holds (usually a copy): none keeps state or takes a lock.

#include <cstdint>
#include <functional>
#include <string>

#include "browsercleanup/JsonDocument.h"

namespace browsercleanup {

// Bits of the alert mask: add-ons to clean that are not snoozed, per browser, then hijacked browsers, then
// protectors.
inline constexpr uint32_t kAlertInternetExplorerPlugins = 0x1;
inline constexpr uint32_t kAlertFirefoxPlugins = 0x2;
inline constexpr uint32_t kAlertChromePlugins = 0x4;
inline constexpr uint32_t kAlertInternetExplorerHijacked = 0x80;
inline constexpr uint32_t kAlertFirefoxHijacked = 0x100;
inline constexpr uint32_t kAlertChromeHijacked = 0x200;
inline constexpr uint32_t kAlertProtectors = 0x4000;

using ConstPluginVisitor = std::function<void(const JsonTree& plugin)>;
using PluginVisitor = std::function<void(JsonTree& plugin)>;

// Adds one to `total` per add-on record of the browser's "extensions", and to `toClean` or `ignoredBad` per add-on
// in that state; nothing for a browser without "extensions".
void CountBrowserPlugins(const JsonTree& browser, int32_t& total, int32_t& toClean, int32_t& ignoredBad);
// True when the tree has "protectorinfos" with at least one element.
bool AreProtectorsFound(const JsonTree& tree);

// Every add-on to clean, browsers in "toolbars" order, add-ons in "extensions" order.
void ForEachPluginToClean(const ConstPluginVisitor& visit, const JsonTree& tree);
// Every add-on of that browser whose "id" (empty when missing) is exactly `pluginId`; nothing when the browser or
// its "extensions" are absent.
void ForEachPluginWithId(const PluginVisitor& visit, JsonTree& tree, const std::u16string& browserKey,
                         const std::u16string& pluginId);
// Puts `value` under `field` of every add-on ForEachPluginWithId finds, creating the field when missing.
void SetPluginField(const std::u16string& browserKey, const std::u16string& pluginId, const std::u16string& field,
                    const std::u16string& value, JsonTree& tree);

// Stops at the first browser whose "properties.hijacked" reads true.
bool IsAnyBrowserHijacked(const JsonTree& tree);
// Compact-JSON-ready summary: "defaultbrowser", "protector", "toolbars" (n, b, id per add-on to clean) and
// "searchproviders" (n, b per search provider of a hijacked browser), each only when there is something to say.
JsonTree BuildSummary(const JsonTree& tree);
// Reads and rewrites the snooze list of the user's registry: snoozed pairs set no bit, expired ones leave the list.
uint32_t ComputeAlertMask(const JsonTree& tree);
// Browser reset items ("browser", "searchprovider_id", "elements_to_reset") appended with empty keys: one for
// `browserKey` with `oneBrowser`, else one per hijacked browser in "toolbars" order. May be empty.
JsonTree BuildResetList(const std::u16string& searchProviderId, uint32_t resetMask, bool oneBrowser,
                        const std::u16string& browserKey, const JsonTree& tree);

}  // namespace browsercleanup
