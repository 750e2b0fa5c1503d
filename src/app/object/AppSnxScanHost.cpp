/*
 * Serves the automatic sandbox's scan toaster with popups, a password check and the settings
 * dialog. PassSettingsGate only reports whether access is granted; RunAutoSandboxSettings does not
 * check it, so the caller must ask first.
 */
#include "app/object/AppSnxScanHost.h"

#include <memory>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppFrameHost.h"
#include "app/object/NotificationHost.h"
#include "app/object/SettingsLaunchRequest.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/SandboxAlertHandlers.h"
#include "notify/alerts/SandboxAlertHost.h"
#include "notify/core/ZmPopupManager.h"
#include "settings/SettingsPasswordGate.h"

namespace {

constexpr char16_t kSettingsDialog[] = u"IDR_HTM_DIALOG_SETTINGS_SH_STD";

}  // namespace

ZmToasterManager* AppSnxScanHost::Toasters() { return &popups_; }

void AppSnxScanHost::ShowMalwareBlocked(const std::u16string& fileName, int32_t result) {
  const std::unique_ptr<AlertTray> tray = notifications_.MakeAlertTray();
  const std::unique_ptr<SandboxAlertHost> sandbox = notifications_.MakeSandboxAlertHost();
  // Either maker may return null, and the popup needs both hosts; they are destroyed when this
  // call ends.
  if (tray && sandbox) {
    ShowAutoSandboxMalwareBlocked(*tray, *sandbox, fileName.c_str(), result);
  }
}

bool AppSnxScanHost::PassSettingsGate(UINT area) {
  // An unprotected area passes at once, without the password step; a protected one passes only if
  // that step succeeds.
  return !IsPasswordProtected(context_, area) || PassSettingsPassword(context_, area);
}

INT_PTR AppSnxScanHost::RunAutoSandboxSettings() {
  ZmDlg_Settings settings(&frames_, u"settings_sh_std_autosandbox", nullptr, u"settings_provider", u"FileSystemShield");
  settings.frameId = SettingsWindowKindOf(kSettingsDialog).frameId;
  return settings.DoModalPageWithArgs(kSettingsDialog, {});
}
