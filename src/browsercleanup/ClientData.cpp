/*
 * Gathers the facts that go with a clean-up request into one flat JSON tree. Small helpers each
 * read one source, such as the OS version, the settings, an ini file or the engine's status
 * record, and mostly fall back to empty text or a default instead of failing. BuildClientData
 * calls them anew each time, so changed settings show up in the next request. The client mode
 * picks the priority and the log file name.
 */
#include "browsercleanup/ClientData.h"

#include <array>
#include <cstring>
#include <vector>

#include "app/base/texts/LanguageAndIdentity.h"
#include "browsercleanup/ClientIdentity.h"
#include "browsercleanup/UserSid.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Locale.h"
#include "engine/ProductEnvironment.h"
#include "engine/VersionFormat.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Profile.h"
#include "notify/core/LocaleIsoCode.h"
#include "suite/common/DepOs.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"

namespace browsercleanup {

namespace {

// The clean-up server's base address when "browsercleanup.ini" names none; only ever sent as text.
constexpr char16_t kDefaultBackendUrl[] = u"https://browsercleanup.zemro.com/";
constexpr DWORD kServerUrlCapacity = 1024;
constexpr DWORD kSettingTextCapacity = 256;
constexpr int32_t kSilentPriority = 0;
constexpr int32_t kNormalPriority = 10;
constexpr char16_t kSilentLogName[] = u"Zemro-Browser-Cleanup-silent.log";
constexpr char16_t kLogName[] = u"Zemro-Browser-Cleanup.log";

const char16_t* BooleanText(bool value) { return value ? u"true" : u"false"; }

// Gives major and minor version only, so version 10 with minor 0 becomes "10.0"; a failed query
// gives empty text.
std::u16string OsVersionText() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (dep_osGetWinVer(&version) != ERROR_SUCCESS) {
    return {};
  }
  return crt::FormatW(u"%d.%d", static_cast<int>(version.dwMajorVersion), static_cast<int>(version.dwMinorVersion));
}

std::u16string LanguageCountryCode(LANGID language) {
  std::u16string code;
  GetLocaleIsoCode(language, code);
  return code;
}

// Empty when unset or unreadable.
std::u16string SettingText(LPCWSTR url) {
  // The first try uses 256 characters; when that is too small, the call has put the required size
  // in needed, and one retry uses a buffer of that size. Any other failure, or a failed retry,
  // gives empty text.
  std::vector<char16_t> buffer(kSettingTextCapacity, u'\0');
  DWORD needed = 0;
  DWORD result = kdw::settings::GetProperty(url, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
  if (result == ERROR_INSUFFICIENT_BUFFER) {
    buffer.assign(needed, u'\0');
    result = kdw::settings::GetProperty(url, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
  }
  return result == ERROR_SUCCESS ? buffer.data() : std::u16string();
}

bool SilentModeEnabled() {
  // The call's result is not looked at, so when it leaves the variable untouched the initial 1
  // stands and silent mode counts as enabled.
  int32_t scheduled = 1;
  kdw::settings::GetProperty(settings_keys::kBrowserCleanupScheduledMode, &scheduled);
  return scheduled != 0;
}

}  // namespace

std::u16string GetProgramVersionText(IZemroCore* core) {
  if (core == nullptr) {
    return {};
  }
  // The status record is read as raw bytes, zeroed beforehand so that a version the engine does
  // not fill in stays 0 and becomes empty text.
  std::vector<BYTE> record(kStatusRecordSize, 0);
  core->GetStatus(record.data(), kStatusRecordSize);
  DWORD version = 0;
  // Copied with memcpy because the offset into a byte buffer gives no promise of DWORD alignment.
  std::memcpy(&version, record.data() + kStatusVersionOffset, sizeof version);
  return version == 0 ? std::u16string() : FormatProgramVersion(version);
}

std::u16string GetBackendUrl() {
  const std::u16string ini = std::u16string(fsGetZemroProgramPath()) + u"\\browsercleanup.ini";
  std::array<char16_t, kServerUrlCapacity> url{};
  // A missing file, section or value yields the empty default, which selects the built-in address
  // below. Text longer than 1023 characters is cut to fit the buffer.
  GetPrivateProfileStringW(u"App", u"ServerURL", u"", url.data(), kServerUrlCapacity, ini.c_str());
  return url[0] != u'\0' ? url.data() : kDefaultBackendUrl;
}

JsonTree BuildClientData(int32_t clientMode, IZemroCore* core) {
  const std::u16string osType = OsVersionText();
  // The location comes from the user's display language, not from a geographic setting, while
  // osLanguage comes from the system's default language.
  const std::u16string location = LanguageCountryCode(GetUserDefaultUILanguage());
  const std::u16string osLanguage = LanguageCountryCode(GetSystemDefaultLangID());
  ProductEnvironment environment;
  environment.Load();
  const std::u16string accountUid = SettingText(settings_keys::kAccountUid);
  const std::u16string accountUserId = SettingText(settings_keys::kAccountUserId);
  const bool silentMode = SilentModeEnabled();
  const std::u16string backendUrl = GetBackendUrl();
  const std::u16string version = GetProgramVersionText(core);
  // Only the silent client gets priority 0 and the silent log; the page and the smart scan both
  // get priority 10 and the normal log.
  const bool silent = clientMode == kClientSilent;
  const std::u16string logName = silent ? kSilentLogName : kLogName;

  JsonTree data;
  data.put(u"guid", GetBcuGuid());
  data.put(u"partnerID", GetPartnerId());
  data.put(u"productLanguage", GetUiLanguageIsoCode(core));
  data.put(u"osLanguage", osLanguage);
  data.put(u"osType", osType);
  data.put(u"location", location);
  data.put(u"version", version);
  data.put(u"zemro_guid", environment.installationGuid);
  data.put(u"zemro_pguid", environment.persistentGuid);
  data.put(u"zemro_midex", GetHardwareIdString());
  data.put(u"zemro_auid", accountUid);
  data.put(u"zemro_uuid", accountUserId);
  data.put(u"m_userSid", GetUserSidString());
  data.put(u"m_backendURL", backendUrl);
  // Booleans and numbers are stored as text, since the tree's nodes hold strings.
  data.put(u"isStandalone", std::u16string(BooleanText(false)));
  data.put(u"isDebug", std::u16string(BooleanText(IsDebugMode())));
  data.put(u"priority", crt::FormatW(u"%d", silent ? kSilentPriority : kNormalPriority));
  data.put(u"logFileName", logName);
  data.put(u"logPath", std::u16string(fsGetZemroLogPath()) + u"\\" + logName);
  data.put(u"silentmode_enabled", std::u16string(BooleanText(silentMode)));
  data.put(u"bcuclient", crt::FormatW(u"%d", clientMode));
  data.put(u"isFullIntegrated", std::u16string(BooleanText(true)));
  return data;
}

}  // namespace browsercleanup
