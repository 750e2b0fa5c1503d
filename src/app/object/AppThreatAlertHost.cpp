/*
 * Forwards the calls to shared helpers, so the host's own state is just the tray window handle.
 * Only the settings-password prompt uses that handle; the names, language and path do not depend
 * on the tray.
 */
#include "app/object/AppThreatAlertHost.h"

#include "app/object/BaseShieldNames.h"
#include "app/object/ProgramModulePath.h"
#include "app/object/SettingsPasswordQuestion.h"
#include "suite/base/Base.h"

namespace {

constexpr DWORD kLanguageOfBase = 1;

}  // namespace

std::u16string AppThreatAlertHost::ShieldDisplayName(LPCWSTR shield) { return BaseShieldDisplayName(shield); }

DWORD AppThreatAlertHost::BaseLanguage() { return basGetLanguage(kLanguageOfBase); }

std::u16string AppThreatAlertHost::ModulePath() { return ProgramModulePath(); }

int32_t AppThreatAlertHost::AskSettingsPassword(UINT area) { return AskSettingsPasswordViaTray(trayWindow_, area); }
