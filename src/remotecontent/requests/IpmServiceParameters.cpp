/*
 * Adds three optional groups of request parameters, each behind its own test: the VPN and the
 * clean-up service by installed component, the business console by edition. The groups do not
 * depend on one another and share only the parameter map they write to, and a group whose test
 * fails adds no key. Building a request is more than reading here: for some elements it also
 * resets the stored clean-up result, which has to happen after that result was taken into the
 * parameters.
 */
#include "remotecontent/requests/IpmServiceParameters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "registry/Registry.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "suite/common/DepOs.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kWorkplaceEdition = 14;
constexpr double kSecondsPerDay = 86400.0;
// The elements that show the clean-up result; once shown it is not to be shown again.
constexpr std::array<int32_t, 3> kCleaningResultElements = {141, 193, 218};
constexpr DWORD kTokenLength = 64;
// The status record's words after the state: the VPN's fair-use volume and what is left of it, in MiB.
constexpr size_t kFairUseLimitOffset = 4;
constexpr size_t kFairUseLeftOffset = 8;

// Settings of the clean-up section by key.
struct CleanupText {
  const char16_t* setting;
  const char16_t* key;
};
constexpr std::array<CleanupText, 9> kCleanupTexts = {{
    {u"Bloatware", u"p_jbw"},
    {u"CleaningResult", u"p_jcr"},
    {u"Garbage", u"p_jgb"},
    {u"ID", u"p_jid"},
    {u"Karma", u"p_jka"},
    {u"ServiceStartTime", u"p_jss"},
    {u"Services", u"p_jsw"},
    {u"Toolbars", u"p_jtb"},
    {u"Tweaks", u"p_jtw"},
}};

// Only the low 32 bits go out, read as signed, so a word of 0xFFFFFFFF becomes "-1".
std::u16string Decimal(int64_t value) { return crt::FormatW(u"%d", static_cast<int32_t>(value)); }

// Copying the bytes avoids any demand on alignment; the offset plus four must stay within the
// record.
uint32_t WordAt(const engine::_vpnStatus& status, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const BYTE*>(&status) + offset, sizeof word);
  return word;
}

// A failed status read leaves out all three keys, so the group goes complete or not at all.
void AddVpn(IZemroCore& core, const remotecontent::IpmRequestSource& source, IpmParameters& parameters) {
  engine::_vpnStatus status;
  if (!source.IsComponentInstalled(u"zis_cmp_tunnelix") ||
      core.GetTunnelixStatus(reinterpret_cast<BYTE*>(&status), sizeof status) != ERROR_SUCCESS) {
    return;
  }
  parameters[u"p_txcs"] = status.state == engine::kTunnelixConnected ? u"1" : u"0";
  parameters[u"p_txfup"] = Decimal(WordAt(status, kFairUseLimitOffset));
  parameters[u"p_txfl"] = Decimal(WordAt(status, kFairUseLeftOffset));
}

bool IsOne(IZemroCore& core, LPCWSTR url) {
  // Starting at 0 makes a read that leaves the value alone count as "not on".
  int32_t value = 0;
  core.GetPropertyInt(url, &value);
  return value == 1;
}

// A token longer than its 64 characters cannot be read, and then none goes.
void AddCleanupToken(IpmParameters& parameters) {
  HKEY key = nullptr;
  // Without the flag, a 32-bit process on 64-bit Windows would be redirected to the 32-bit view of
  // the registry.
  const REGSAM access = KEY_READ | (dep_osIsWow64() != FALSE ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCleanupServiceKey, 0, access, &key) != ERROR_SUCCESS) {
    return;
  }
  std::array<char16_t, kTokenLength + 1> token{};
  DWORD type = 0;
  DWORD size = sizeof(token);
  if (RegQueryValueExW(key, u"ZemroToken", nullptr, &type, reinterpret_cast<LPBYTE>(token.data()), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    // The registry can hold a string without its terminator, so the spare 65th element is forced
    // to end the text.
    token.back() = u'\0';
    parameters[u"p_jat"] = token.data();
  }
  RegCloseKey(key);
}

void AddCleanup(IZemroCore& core, const remotecontent::IpmRequestSource& source, int32_t element,
                IpmParameters& parameters) {
  if (!source.IsComponentInstalled(u"zis_cmp_dustranger") || !IsOne(core, settings_keys::kDustRangerEnabled) ||
      !IsOne(core, settings_keys::kDustRangerComponentEnabled)) {
    return;
  }
  for (const CleanupText& text : kCleanupTexts) {
    AddSettingToIpmParams(core, parameters, (std::u16string(settings_keys::kDustRangerSection) + text.setting).c_str(),
                          text.key);
  }
  // This must follow the loop above: element 193 sends the current result as "p_jcr" and only then
  // sets it to "0", while an element outside the list leaves it for later requests.
  if (std::ranges::find(kCleaningResultElements, element) != kCleaningResultElements.end()) {
    core.SetPropertyString((std::u16string(settings_keys::kDustRangerSection) + u"CleaningResult").c_str(), u"0");
  }
  AddCleanupToken(parameters);
}

void AddBusinessConsole(const remotecontent::IpmRequestSource& source, IpmParameters& parameters) {
  if (source.GetEditionType() != kWorkplaceEdition) {
    return;
  }
  // Both keys go for this edition even when the console was never seen, so "0" is the answer then.
  parameters[u"p_adm"] = u"0";
  parameters[u"p_add"] = u"0";
  int64_t seen = 0;
  kdw::settings::GetProperty(settings_keys::kBusinessConsoleSeen, &seen);
  if (seen > 0) {
    parameters[u"p_adm"] = u"1";
    // Whole days, cut and not rounded: 200,000 seconds since the last sighting give 2.31 and are
    // sent as "2".
    parameters[u"p_add"] = Decimal(static_cast<int64_t>(static_cast<double>(_time64(nullptr) - seen) / kSecondsPerDay));
  }
}

}  // namespace

void AddServiceParameters(IZemroCore& core, const remotecontent::IpmRequestSource& source, int32_t element,
                          IpmParameters& parameters) {
  AddVpn(core, source, parameters);
  AddCleanup(core, source, element, parameters);
  AddBusinessConsole(source, parameters);
}
