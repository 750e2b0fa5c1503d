/*
 * Answers the keywords that decide whether a page or tile is shown. EvaluateUiConditions cuts a
 * list into operands and hands each one it needs to EvaluateUiCondition, which strips a leading
 * "!" and looks the word up in EvaluateKeyword, then in the feature table. A word neither knows is
 * compared with the installed edition. An empty optional carries "not my keyword" from one stage
 * to the next, so false stays a real answer. Nothing is stored here; the state read is in the
 * context, the settings and the system.
 */
#include "app/base/conditions/UiConditions.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/conditions/OperatingSystemRules.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/elements/StringSplitting.h"
#include "registry/ServiceManager.h"
#include "suite/settings/Settings.h"

namespace {

using Keyword = std::u16string_view;

// EvaluateFeature tests this ending before it searches kFeatures, so a table entry whose keyword
// lacks it would never be found.
constexpr Keyword kFeatureSuffix = u"_enabled";

// One row of the <feature>_enabled rule: the keyword is true when the component is installed and
// the setting is exactly 1.
struct Feature {
  Keyword keyword;
  const char16_t* component;
  const char16_t* setting;
  // A second setting that must be 1 as well, or null.
  const char16_t* secondSetting;
};

// Component names are written out because they do not follow from the keyword: "sandmoor_enabled"
// asks for "zis_cmp_sdmoor", and "zrc_enabled" and "zra_enabled" share one component and differ in
// their setting.
constexpr std::array<Feature, 12> kFeatures = {{
    {u"swhealth_enabled", u"zis_cmp_swhealth", settings_keys::kSoftwareHealthEnabled, nullptr},
    {u"tunnelix_enabled", u"zis_cmp_tunnelix", settings_keys::kTunnelixEnabled, nullptr},
    {u"snx_enabled", u"zis_cmp_snx", settings_keys::kSandboxEnabled, nullptr},
    {u"sandmoor_enabled", u"zis_cmp_sdmoor", settings_keys::kSandmoorEnabled, nullptr},
    {u"shredder_enabled", u"zis_cmp_shredder", settings_keys::kDataShredderEnabled, nullptr},
    {u"bpc_enabled", u"zis_cmp_bpc", settings_keys::kBrowserCleanupEnabled, nullptr},
    {u"dustranger_enabled", u"zis_cmp_dustranger", settings_keys::kDustRangerComponentEnabled,
     settings_keys::kDustRangerEnabled},
    {u"zrc_enabled", u"zis_cmp_zra", settings_keys::kRoamdeskEnabled, nullptr},
    {u"zra_enabled", u"zis_cmp_zra", settings_keys::kRemoteAssistanceEnabled, nullptr},
    {u"rescue_disk_enabled", u"zis_cmp_rescuedisk", settings_keys::kRescueDiskEnabled, nullptr},
    {u"hns_enabled", u"zis_cmp_hds", settings_keys::kHomeNetworkSecurityEnabled, nullptr},
    {u"fw_enabled", u"zis_cmp_fw", settings_keys::kFirewallEnabled, nullptr},
}};

// Without an engine the answer is false and `extra` is not written.
bool ComponentInstalled(const UiConditionContext& context, const std::u16string& component, int32_t* extra) {
  return context.core != nullptr && context.product.IsComponentInstalled(*context.core, component, extra);
}

// Through the settings library, not the engine; a missing setting counts as 0.
bool SettingIsOne(LPCWSTR url) {
  int32_t value = 0;
  return kdw::settings::GetProperty(url, &value) == ERROR_SUCCESS && value == 1;
}

bool CommonSettingIsOne(LPCWSTR key) { return kdw::settings::ReturnProperty(2, u"Common", key, 0) == 1; }

// Unlike SettingIsOne, this accepts every nonzero value, so 2 counts as true; no engine or a
// failed read is false.
bool EngineSettingIsNonzero(const UiConditionContext& context, LPCWSTR url) {
  int32_t value = 0;
  return context.core != nullptr && context.core->GetPropertyInt(url, &value) == ERROR_SUCCESS && value != 0;
}

bool UiValueIsNonzero(const UiConditionContext& context, LPCWSTR name) {
  int32_t value = 0;
  // The callback is tested first because calling an empty std::function throws; its return value 0
  // means the value was read.
  return context.loadUiValue && context.loadUiValue(name, &value, sizeof value) == 0 && value != 0;
}

// Asks for no more than connect and query rights, and a stopped service counts too. A service that
// cannot be opened, for whatever reason, is reported as absent.
bool ServiceExists(LPCWSTR name) {
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) {
    return false;
  }
  const SC_HANDLE service = OpenServiceW(manager, name, SERVICE_QUERY_CONFIG);
  if (service != nullptr) {
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  // The handle is already closed here; it is merely compared with null.
  return service != nullptr;
}

// Empty means the keyword is no feature and the search goes on; false means a known feature that
// is missing or switched off.
std::optional<bool> EvaluateFeature(Keyword keyword, const UiConditionContext& context) {
  if (!keyword.ends_with(kFeatureSuffix)) {
    return std::nullopt;
  }
  for (const Feature& feature : kFeatures) {
    if (keyword == feature.keyword) {
      // The component is asked first, so the settings of a missing one are not read.
      return ComponentInstalled(context, feature.component, nullptr) && SettingIsOne(feature.setting) &&
             (feature.secondSetting == nullptr || SettingIsOne(feature.secondSetting));
    }
  }
  return std::nullopt;
}

std::optional<bool> EvaluateKeyword(Keyword keyword, const UiConditionContext& context) {
  if (keyword == u"autosandbox") {
    return IsAutoSandboxSupported() && !context.product.IsProgramUpToDate();
  }
  if (keyword == u"customer_products") {
    const int32_t edition = context.product.GetEditionType();
    return edition == 1 || edition == 2 || edition == 3 || edition == 12;
  }
  if (keyword == u"facebook_pair") {
    return EngineSettingIsNonzero(context, settings_keys::kPairRegistration);
  }
  if (keyword == u"debug_only") {
    return UiValueIsNonzero(context, u"developer");
  }
  if (keyword == u"debug_external") {
    return UiValueIsNonzero(context, u"debug_mode");
  }
  if (keyword == u"sbc_net_client") {
    return ServiceExists(u"zemro! Net Client Service");
  }
  if (keyword == u"no_servers" || keyword == u"client_only") {
    return !IsServerSystem();
  }
  if (keyword == u"servers") {
    return IsServerSystem();
  }
  if (keyword == u"beta") {
    return CommonSettingIsOne(u"BetaRepository");
  }
  if (keyword == u"show_feedback") {
    return CommonSettingIsOne(u"ShowFeedback");
  }
  // Looks at the setting alone, while "dustranger_enabled" also needs the component and a second
  // setting.
  if (keyword == u"dustranger_compatible") {
    return SettingIsOne(settings_keys::kDustRangerEnabled);
  }
  if (keyword == u"none_guest") {
    return IsGuestAccessAllowed(context.core, context.util);
  }
  return EvaluateFeature(keyword, context);
}

// With "pro_zm;suite" the answer is true if the installed code word is either of the two; the
// comparison is exact.
bool IsInstalledEdition(Keyword editions, const UiConditionContext& context) {
  std::vector<std::u16string> words;
  SplitStringQuoted(0, true, u";", editions, words);
  const std::u16string installed = context.product.GetProductName();
  for (const std::u16string& word : words) {
    if (word == installed) {
      return true;
    }
  }
  return false;
}

// The list's operands and operators in order; empty operands are dropped.
std::vector<Keyword> ConditionTokens(Keyword conditions) {
  // The tokens are views into `conditions`, so that text must outlive them. "pro_zm|!beta" gives
  // "pro_zm", "|" and "!beta".
  std::vector<Keyword> tokens;
  size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the last operand as
  // an operator would.
  for (size_t at = 0; at <= conditions.size(); ++at) {
    if (at < conditions.size() && conditions[at] != u'&' && conditions[at] != u'|') {
      continue;
    }
    if (at > start) {
      tokens.push_back(conditions.substr(start, at - start));
    }
    if (at < conditions.size()) {
      tokens.push_back(conditions.substr(at, 1));
    }
    start = at + 1;
  }
  return tokens;
}

}  // namespace

bool EvaluateUiCondition(LPCWSTR keyword, const UiConditionContext& context) {
  if (keyword == nullptr || *keyword == u'\0') {
    return true;
  }
  // One "!" is removed, and it inverts the whole remaining list: "!pro_zm;suite" is false when
  // either edition is installed.
  Keyword rest(keyword);
  const bool negated = rest.front() == u'!';
  if (negated) {
    rest.remove_prefix(1);
  }
  const std::optional<bool> tableAnswer = EvaluateKeyword(rest, context);
  const bool result = tableAnswer ? *tableAnswer : IsInstalledEdition(rest, context);
  return result != negated;
}

// For "a&b|c" with a false, b is skipped and c decides; with a and b true, c is skipped. Of
// several operators in a row the last one counts, and one before the first operand or after the
// last has no effect.
bool EvaluateUiConditions(LPCWSTR conditions, const UiConditionContext& context) {
  std::optional<bool> result;
  std::optional<char16_t> pendingOperator;
  for (const Keyword token : ConditionTokens(conditions != nullptr ? Keyword(conditions) : Keyword())) {
    if (token == u"&" || token == u"|") {
      pendingOperator = token.front();
      continue;
    }
    // A token is not null-terminated where it ends, so it is copied before it is passed as a C
    // string.
    const std::u16string operand(token);
    if (!result) {
      result = EvaluateUiCondition(operand.c_str(), context);
    } else if (pendingOperator == u'&' && *result) {
      result = EvaluateUiCondition(operand.c_str(), context);
    } else if (pendingOperator == u'|' && !*result) {
      result = EvaluateUiCondition(operand.c_str(), context);
    }
  }
  return result.value_or(false);
}

// Stops at the first installed component, so on a true answer from the list `extra` belongs to
// that component.
bool IsAnyComponentInstalled(LPCWSTR components, int32_t* extra, const UiConditionContext& context) {
  if (components == nullptr || *components == u'\0') {
    return true;
  }
  std::vector<std::u16string> items;
  SplitStringQuoted(0, true, u";", components, items);
  // A text that splits into no items restricts nothing, just like an empty one.
  if (items.empty()) {
    return true;
  }
  for (const std::u16string& item : items) {
    if (ComponentInstalled(context, item, extra)) {
      return true;
    }
  }
  return false;
}
