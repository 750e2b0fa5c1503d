// What the shields' pages ask of the application beyond the stop: a shield's settings window.

#include <string>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/SettingsLaunchRequest.h"
#include "app/object/Zm5_App.h"

INT_PTR Zm5_App::RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) {
  const SettingsWindowKind kind = SettingsWindowKindOf(dialog);
  ZmDlg_Settings settings(&hosts_->frame, nullptr, nullptr, u"settings_provider", name.c_str());
  settings.frameId = kind.frameId;
  return settings.DoModalPageWithArgs(dialog, {});
}
