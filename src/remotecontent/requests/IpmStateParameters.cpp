/*
 * Fills the request parameters from the engine's settings, its UI strings and a few direct
 * questions to it. Small helpers decide what a failed read means: a number falls back to a given
 * default, while a text leaves its key out of the map. The keys are therefore not all present in
 * every request, and the account step relies on that absence. One step also changes state, since
 * the interstitial text is emptied after it was read.
 */
#include "remotecontent/requests/IpmStateParameters.h"

#include <cstdint>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/settings/Settings.h"

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
// 30 days are 2,592,000 seconds.
constexpr uint32_t kManagedContactWindow = 30 * kSecondsPerDay;
constexpr DWORD kConfigNameLength = 100;
constexpr DWORD kInterstitialLength = 256;
constexpr DWORD kTextLength = 4000;
constexpr const char16_t* kInterstitial = u"debug_open_interstitial";

std::u16string Decimal(int32_t value) { return crt::FormatW(u"%d", value); }

// The result code decides, not the variable, so whatever a failed read left in it is ignored.
int32_t NumberOr(IZemroCore& core, LPCWSTR url, int32_t fallback) {
  int32_t value = fallback;
  return core.GetPropertyInt(url, &value) == ERROR_SUCCESS ? value : fallback;
}

// Stores the text under `key` whenever the read succeeds, an empty one too.
bool ReadText(IZemroCore& core, LPCWSTR url, DWORD length, IpmParameters& parameters, const char16_t* key) {
  // The zeroed buffer gives the text an end even where nothing was written.
  std::vector<char16_t> text(length, u'\0');
  if (core.GetPropertyString(url, text.data(), length) != ERROR_SUCCESS) {
    return false;
  }
  parameters[key] = text.data();
  return true;
}

// The service splits its query at "/" too, so the country goes with it escaped.
void AddGeoCountry(IZemroCore& core, IpmParameters& parameters) {
  if (!ReadText(core, settings_keys::kGeoIpCountry, kTextLength, parameters, u"p_geo")) {
    return;
  }
  std::u16string& country = parameters[u"p_geo"];
  // The search resumes behind the three characters just written: "a/b" becomes "a%2Fb" and goes on
  // at index 4, the "b".
  for (size_t at = country.find(u'/'); at != std::u16string::npos; at = country.find(u'/', at + 3)) {
    country.replace(at, 1, u"%2F");
  }
}

void AddHomeNetworkType(IpmParameters& parameters) {
  std::vector<char16_t> text(kTextLength, u'\0');
  if (kdw::settings::GetProperty(settings_keys::kHomeNetworkType, text.data(), kTextLength) == ERROR_SUCCESS) {
    parameters[u"p_hnk"] = text.data();
  }
}

void AddInterstitial(IZemroCore& core, IpmParameters& parameters) {
  std::vector<char16_t> text(kInterstitialLength, u'\0');
  if (core.GetUIString(kInterstitial, text.data(), kInterstitialLength) == ERROR_SUCCESS) {
    parameters[u"p_int"] = text.data();
  }
  // Clearing comes after the read, and also when the read failed; the other way round the text
  // would be lost before it was sent.
  core.SetUIString(kInterstitial, u"");
}

// Now and the stored times are taken on their low 32 bits, so a time in the future wraps to an age no one has.
void AddAges(IZemroCore& core, IpmParameters& parameters) {
  const auto now = static_cast<uint32_t>(_time64(nullptr));
  const auto installed = static_cast<uint32_t>(NumberOr(core, settings_keys::kInstallTime, 0));
  // An unknown install time (0) or one later than now leaves "p_age" out, which also keeps the
  // unsigned subtraction from wrapping. An age of 200,000 seconds is sent as "2".
  if (installed != 0 && installed <= now) {
    parameters[u"p_age"] = Decimal(static_cast<int32_t>((now - installed) / kSecondsPerDay));
  }
  const auto contact = static_cast<uint32_t>(NumberOr(core, settings_keys::kServerLastContact, 0));
  // A contact at 1,700,000,000 counts as managed until just before 1,702,592,000; no recorded
  // contact gives "0".
  parameters[u"p_man"] = contact != 0 && now < contact + kManagedContactWindow ? u"1" : u"0";
}

// The user id wins over the account id whenever it can be read, even empty.
void AddAccount(IZemroCore& core, IpmParameters& parameters) {
  ReadText(core, settings_keys::kAccountUid, kTextLength, parameters, u"p_zam");
  // Writes to the same key as the line before, so the order sets the precedence; a failed read
  // here leaves the account id in place.
  ReadText(core, settings_keys::kAccountUserId, kTextLength, parameters, u"p_zam");
  // Looked up with find, because indexing the map would create an empty "p_zam" that would then be
  // sent.
  const auto account = parameters.find(u"p_zam");
  parameters[u"p_zas"] = account != parameters.end() && !account->second.empty() ? u"1" : u"0";
}

// The engine's answer, when it has one.
void AddEngineText(IZemroCore& core, DWORD (IZemroCore::*read)(LPWSTR, DWORD), IpmParameters& parameters,
                   const char16_t* key) {
  std::vector<char16_t> text(kTextLength, u'\0');
  // Unlike ReadText, an empty answer adds no key.
  if ((core.*read)(text.data(), kTextLength) == ERROR_SUCCESS && text[0] != u'\0') {
    parameters[key] = text.data();
  }
}

}  // namespace

void AddStateParameters(IZemroCore& core, IpmParameters& parameters) {
  // Offers count as allowed when the setting cannot be read.
  parameters[u"p_ads"] = Decimal(NumberOr(core, settings_keys::kAllowOfferPopups, 1));
  ReadText(core, settings_keys::kConfigurationName, kConfigNameLength, parameters, u"p_cvn");
  parameters[u"p_cvv"] = Decimal(NumberOr(core, settings_keys::kConfigurationVersion, 0));
  parameters[u"p_lan"] = Decimal(NumberOr(core, settings_keys::kUiLanguage, 0));
  AddSettingToIpmParams(core, parameters, settings_keys::kCompatibleInstall, u"p_cis");
  AddSettingToIpmParams(core, parameters, settings_keys::kGeoIpTimeZone, u"p_tzo");
  AddGeoCountry(core, parameters);
  AddHomeNetworkType(parameters);
  AddInterstitial(core, parameters);
  AddAges(core, parameters);
  AddAccount(core, parameters);
  AddEngineText(core, &IZemroCore::GetComputerName, parameters, u"p_cnm");
  AddEngineText(core, &IZemroCore::GetOtherProducts, parameters, u"p_adp");
}
