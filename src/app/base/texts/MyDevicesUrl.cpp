/*
 * Assembles the address from two stored settings, the UI language and the paired account. Each
 * input is read afresh on every call, and each has its own fallback, so a failed read still leaves
 * a usable text. The suffixes are added last, account before login.
 */
#include "app/base/texts/MyDevicesUrl.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "notify/core/LocaleIsoCode.h"
#include "suite/settings/Settings.h"

namespace {

constexpr DWORD kSettingSize = 4000;

std::u16string CommonText(LPCWSTR key, LPCWSTR defaultValue) {
  std::vector<char16_t> text(kSettingSize, u'\0');
  // The default is passed to the settings library and also returned here if the read itself fails.
  if (kdw::settings::GetProperty(2, u"Common", key, defaultValue, text.data(), kSettingSize) != ERROR_SUCCESS) {
    return defaultValue;
  }
  return text.data();
}

std::u16string AccountId(IZemroCore* core) {
  std::vector<char16_t> text(kSettingSize, u'\0');
  // The null test must come first, since the second operand calls through `core`.
  if (core == nullptr ||
      core->GetPropertyString(settings_keys::kAccountUid, text.data(), kSettingSize) != ERROR_SUCCESS) {
    return {};
  }
  return text.data();
}

std::u16string UiLanguageCountryCode(IZemroCore* core) {
  std::u16string code;
  return GetLocaleIsoCode(GetUILanguage(core), code) ? code : u"en-ww";
}

}  // namespace

std::u16string BuildMyDevicesUrl(IZemroCore* core, bool simpleLogin) {
  std::u16string url = CommonText(u"MyDevicesURL", kDefaultMyDevicesUrl) + u"/" + UiLanguageCountryCode(core) + u"/" +
                       CommonText(u"MyDevicesURLPath", u"");
  const std::u16string account = AccountId(core);
  if (!account.empty()) {
    url += u"?auid=" + account;
  }
  if (simpleLogin) {
    url += u"?login=simple";
  }
  return url;
}
