#include "app/object/AppShieldHost.h"

#include "app/object/Zm5_App.h"

bool AppShieldHost::StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) {
  return app_.StopProvider(name, durationMs, permanent, ask);
}

INT_PTR AppShieldHost::RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) {
  return app_.RunShieldSettingsDialog(name, dialog);
}
