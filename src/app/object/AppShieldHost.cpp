/*
 * Passes provider stops to the shield switches and opens a shield's settings modally. The frame id
 * is derived from the dialog name and must be set before the modal call.
 */
#include "app/object/AppShieldHost.h"

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/SettingsLaunchRequest.h"
#include "app/object/ShieldSwitches.h"

bool AppShieldHost::StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) {
  return switches_.StopProvider(name, durationMs, permanent, ask);
}

INT_PTR AppShieldHost::RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) {
  ZmDlg_Settings settings(&frames_, nullptr, nullptr, u"settings_provider", name.c_str());
  settings.frameId = SettingsWindowKindOf(dialog).frameId;
  return settings.DoModalPageWithArgs(dialog, {});
}
