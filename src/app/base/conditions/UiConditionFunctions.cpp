/*
 * Answers the function-style conditions of a page by comparing the name with a fixed list and
 * calling the matching check. The checks draw on the engine, the version of Windows, the registry
 * or the page around the owner element. A missing engine or a failed read mostly means no, while
 * an absent or unknown name means yes. The business tools check also calls the general condition
 * evaluation, with a plain keyword.
 */
#include "app/base/conditions/UiConditionFunctions.h"

#include <array>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ValueText.h"
#include "registry/Registry.h"
#include "suite/common/DepOs.h"
#include "win32/OsFacts.h"

namespace {

using htmlayout::dom::element;

constexpr DWORD kAccountIdSize = 4000;
constexpr DWORD kContextValueSize = 260;
constexpr UINT kCheckedState = 0x40;
constexpr DWORD kWindowsXpId = 12;
constexpr DWORD kWindowsVistaId = 13;
constexpr const char16_t* kBusinessTools =
    u"zis_cmp_sdmoor;zis_sdmoor;zis_cmp_swhealth;zis_cmp_bpc;zis_cmp_dustranger;zis_cmp_zra;zis_cmp_zra;zis_cmp_hds;"
    u"zis_cmp_fw;zis_fw";

struct SandboxDeleteState {
  int32_t deleteContents = 0;
  int32_t browsersDeletePending = 0;
};

// One engine call fills both numbers, and each caller looks at its own. Only exactly 1 counts as
// yes there, so a failed call, 0 or 2 all mean no.
bool ReadSandboxDeleteState(IZemroCore* core, SandboxDeleteState& state) {
  return core != nullptr &&
         core->GetSandboxDeleteState(0, &state.deleteContents, &state.browsersDeletePending) == ERROR_SUCCESS;
}

bool SandboxContentsToBeDeleted(const UiConditionContext& context) {
  SandboxDeleteState state;
  return ReadSandboxDeleteState(context.core, state) && state.deleteContents == 1;
}

bool SandboxBrowsersDeletePending(const UiConditionContext& context) {
  SandboxDeleteState state;
  return ReadSandboxDeleteState(context.core, state) && state.browsersDeletePending == 1;
}

// A successful read is not enough: an empty account id also means that there is no connection.
bool AccountConnected(const UiConditionContext& context) {
  std::array<char16_t, kAccountIdSize> account{};
  return context.core != nullptr &&
         context.core->GetPropertyString(settings_keys::kAccountUid, account.data(), kAccountIdSize) == ERROR_SUCCESS &&
         account[0] != u'\0';
}

// A selector that matches nothing gives empty text, which equals neither of the values it is
// compared with below.
std::u16string ValueOf(const element& scope, const char16_t* selector) {
  const element found = scope.find_first(selector);
  return found.is_valid() ? htmlui::ValueText(found.get_value().raw()) : std::u16string();
}

// Goes from the owner up to the body and from there down to the proxy controls, so the owner may
// sit anywhere in the page. The component and the checked proxy box are both required, and then
// either value is enough: "Socks4" gives yes whatever the authentication type is.
bool ProxyNeedsAntispamSettings(const UiConditionContext& context, const element& owner) {
  if (context.core == nullptr || !context.product.IsComponentInstalled(*context.core, u"zis_shl_spm", nullptr)) {
    return false;
  }
  const element body = owner.is_valid() ? owner.find_nearest_parent(u"body") : element();
  const element proxyServer = body.is_valid() ? body.find_first(u"#proxy_server") : element();
  if (!proxyServer.is_valid() || !proxyServer.get_state(kCheckedState)) {
    return false;
  }
  return ValueOf(body, u"#auth_type") == u"NTLM" || ValueOf(body, u"#proxy_type") == u"Socks4";
}

// Opening the configuration is itself the test. The handle is not used for anything else and is
// closed at once, so that asking repeatedly does not pile up open handles.
bool SandboxLoaded(const UiConditionContext& context) {
  HANDLE config = nullptr;
  if (context.core == nullptr || context.core->OpenSandboxConfig(&config) != ERROR_SUCCESS) {
    return false;
  }
  context.core->CloseSandboxConfig(config);
  return true;
}

// A status that cannot be read skips the check.
bool EngineServiceStopped(IZemroCore& core) {
  EngineStatusRecord status{};
  // The flags are looked at only after a successful read, so a failure reports the service as not
  // stopped.
  return core.GetStatus(reinterpret_cast<BYTE*>(&status), sizeof status) == ERROR_SUCCESS &&
         (status.flags & kStatusServiceStopped) != 0;
}

// Two attributes of the owner steer this check. With "check_service" set to exactly "true", a
// stopped service gives no before any value is read; "is_not_empty_context" then names the engine
// property whose text must not be empty.
bool ContextValueNotEmpty(const UiConditionContext& context, const element& owner) {
  if (context.core == nullptr || !owner.is_valid()) {
    return false;
  }
  const char16_t* checkService = owner.get_attribute("check_service");
  if (checkService != nullptr && std::u16string_view(checkService) == u"true" && EngineServiceStopped(*context.core)) {
    return false;
  }
  const char16_t* url = owner.get_attribute("is_not_empty_context");
  if (url == nullptr || *url == u'\0') {
    return false;
  }
  std::array<char16_t, kContextValueSize> value{};
  return context.core->GetPropertyString(url, value.data(), kContextValueSize) == ERROR_SUCCESS && value[0] != u'\0';
}

bool UacEnabled() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // User Account Control came with version 6.0, so 5.x and earlier are answered without opening
  // the registry.
  if (!GetVersionExW(&version) || version.dwMajorVersion <= 5) {
    return false;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0, KEY_READ,
                    &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD enabled = 0;
  // The size goes in as 4 bytes; a longer value makes the query fail and so reads as not enabled.
  DWORD size = sizeof enabled;
  const LSTATUS status =
      RegQueryValueExW(key, u"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&enabled), &size);
  // Closed before the result is judged, so the key is released whether or not the query succeeded.
  RegCloseKey(key);
  return status == ERROR_SUCCESS && enabled != 0;
}

// The fixed list counts in every edition, the two further components only outside business. With
// just "zis_cmp_rescuedisk" installed, a business edition gets no; another edition fails the first
// two lookups and gets yes from the last.
bool AnyBusinessTools(const UiConditionContext& context) {
  const bool business = EvaluateUiCondition(u"business", context);
  if (IsAnyComponentInstalled(kBusinessTools, nullptr, context) ||
      (!business && IsAnyComponentInstalled(u"zis_cmp_tunnelix", nullptr, context))) {
    return true;
  }
  return !business && IsAnyComponentInstalled(u"zis_cmp_rescuedisk", nullptr, context);
}

}  // namespace

bool AnswerUiConditionFunction(LPCWSTR function, HELEMENT element, const UiConditionContext& context) {
  // Held for the call, so every path gives the reference back.
  const htmlayout::dom::element owner(element);
  if (function == nullptr) {
    return true;
  }
  const std::u16string_view name(function);
  if (name == u"is_snx_delete_contents_enabled()") {
    return SandboxContentsToBeDeleted(context);
  }
  if (name == u"is_snx_webbrowsers_delete_pending()") {
    return SandboxBrowsersDeletePending(context);
  }
  if (name == u"is_account_connection_on()") {
    return AccountConnected(context);
  }
  if (name == u"is_setting_proxy_with_antispam()") {
    return ProxyNeedsAntispamSettings(context, owner);
  }
  if (name == u"is_snx_loaded()") {
    return SandboxLoaded(context);
  }
  if (name == u"is_not_empty()") {
    return ContextValueNotEmpty(context, owner);
  }
  if (name == u"is_uac_enabled()") {
    return UacEnabled();
  }
  if (name == u"isWinXP()") {
    return dep_osGetID() == kWindowsXpId;
  }
  if (name == u"isWinVista()") {
    return dep_osGetID() == kWindowsVistaId;
  }
  if (name == u"isWinXPOrVista()") {
    // Read once and compared with both numbers, so 12 and 13 give yes and any other id no.
    const DWORD id = dep_osGetID();
    return id == kWindowsXpId || id == kWindowsVistaId;
  }
  if (name == u"isAnyBusinessTools()") {
    return AnyBusinessTools(context);
  }
  // Names must match to the letter, parentheses included: "isWinXP" without them ends here and
  // gives yes on any system.
  return true;
}
