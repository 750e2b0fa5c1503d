/*
 * Decides whether an area needs the settings password and, if so, prompts for it on the secure
 * desktop. The area number is looked up in kAreas, whose row gives the engine settings that
 * protect it and the bits that record it as opened. AskSettingsPassword skips the prompt when the
 * area is unprotected or one of its bits is already set in the application's UnlockedAreas, and
 * adds the bits after a right password that is to be remembered. The outcome travels through the
 * result pointer; the return value only tells whether the core was there.
 */
#include "settings/SettingsPasswordGate.h"

#include <array>

#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/ZmConsentRequest.h"
#include "settings/ZmDlg_Consent.h"
#include "suite/base/Base.h"

namespace {

constexpr UINT kRequesterString = 0xE000;
constexpr UINT kWrongPasswordString = 486;
constexpr DWORD kOnTheSecureDesktop = 1;
// 2 + 4 + 16 + 32 + 64 + 128: opening the settings area opens these areas too, so update (4 & 0xF6
// = 4) no longer asks, while scan (8) and the chest (1) still do.
constexpr UINT kSettingsMask = 0xF6;
constexpr LPCWSTR kPasswordPage = u"IDR_HTM_DIALOG_AUTH";

// An area is protected when any of its settings (up to three, the rest null) is on.
struct Area {
  UINT number;
  std::array<LPCWSTR, 3> settings;
  UINT mask;
};

const std::array<Area, 10> kAreas{{
    {kAreaProtectionSettings, {settings_keys::kPasswordProtectionSettings}, 16},
    {kAreaShieldSettings,
     {settings_keys::kPasswordProtectionSettings, settings_keys::kPasswordScanSettings,
      settings_keys::kPasswordSettings},
     2},
    {kAreaSettings, {settings_keys::kPasswordSettings}, kSettingsMask},
    {kAreaUserInterface, {settings_keys::kPasswordUserInterface}, kUnlockEverything},
    {kAreaScan, {settings_keys::kPasswordScan}, 8},
    {kAreaUpdate, {settings_keys::kPasswordUpdate}, 4},
    {kAreaScanSettings, {settings_keys::kPasswordScanSettings}, 32},
    {kAreaChest, {settings_keys::kPasswordChest}, 1},
    {kAreaImportExport, {settings_keys::kPasswordImportExport}, 64},
    {kAreaFirewall, {settings_keys::kPasswordFirewall}, 128},
}};

const Area* FindArea(UINT number) {
  for (const Area& area : kAreas) {
    if (area.number == number) {
      return &area;
    }
  }
  return nullptr;
}

int32_t ReadSetting(IZemroCore& core, LPCWSTR url) {
  int32_t value = 0;
  // A failed read counts as 0, just like a setting that is off.
  return core.GetPropertyInt(url, &value) == ERROR_SUCCESS ? value : 0;
}

bool IsServiceStopped(IZemroCore& core) {
  // Zeroed first, so a status the core does not fill in reads as a running service.
  EngineStatusRecord record{};
  core.GetStatus(reinterpret_cast<BYTE*>(&record), sizeof(record));
  return (record.flags & kStatusServiceStopped) != 0;
}

int32_t AskOnTheSecureDesktop(ZmAppContext& application, UINT area) {
  ZmConsentRequest request;
  request.application = &application;
  request.kind = kConsentSettingsPassword;
  request.requester = htmlui::LanguageString(kRequesterString);
  request.argument = htmlui::LanguageString(area);
  request.resource = kPasswordPage;
  // The request lives in this stack frame and the callback writes its answer there; if the
  // callback never runs, result keeps its initial kConsentNo.
  CallOnSecureDesktop(&ConsentDialogCallback, &request, kOnTheSecureDesktop);
  return request.result;
}

}  // namespace

bool IsPasswordProtected(ZmAppContext& application, UINT area) {
  IZemroCore* core = application.Core();
  if (core == nullptr || IsServiceStopped(*core) || ReadSetting(*core, settings_keys::kPasswordEnabled) == 0) {
    return false;
  }
  const Area* found = FindArea(area);
  if (found == nullptr) {
    return false;
  }
  bool isProtected = false;
  for (LPCWSTR setting : found->settings) {
    isProtected = (setting != nullptr && ReadSetting(*core, setting) != 0) || isProtected;
  }
  return isProtected;
}

UINT GetUnlockMask(UINT area) {
  const Area* found = FindArea(area);
  return found != nullptr ? found->mask : kUnlockEverything;
}

DWORD AskSettingsPassword(ZmAppContext& application, int32_t* result, UINT area, bool remember, bool quiet) {
  if (application.Core() == nullptr) {
    return kGateWithoutCore;
  }
  bool isProtected = IsPasswordProtected(application, area);
  const UINT mask = GetUnlockMask(area);
  remember = remember || mask == kUnlockEverything || mask == kSettingsMask;
  if ((application.UnlockedAreas() & mask) != 0) {
    isProtected = false;
  }
  if (!isProtected) {
    *result = kConsentYes;
    return ERROR_SUCCESS;
  }
  *result = AskOnTheSecureDesktop(application, area);
  if (*result == kConsentWrongPassword && !quiet) {
    ZmHtmMessageBox(htmlui::LanguageString(kWrongPasswordString).c_str(), 0, 0, false, nullptr);
  }
  if (*result == kConsentYes && remember) {
    // The OR keeps the areas opened earlier.
    application.SetUnlockedAreas(application.UnlockedAreas() | mask);
  }
  return ERROR_SUCCESS;
}

bool PassSettingsPassword(ZmAppContext& application, UINT area) {
  int32_t result = 0;
  // The status can be dropped: without the core, result stays 0, which the comparison below reads
  // as a refusal.
  AskSettingsPassword(application, &result, area, true, false);
  return result == kConsentYes;
}
