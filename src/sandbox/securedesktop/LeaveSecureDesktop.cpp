#include "sandbox/securedesktop/LeaveSecureDesktop.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "suite/base/Base.h"

namespace sandbox {

namespace {

constexpr const char16_t* kSecureDnsComponent = u"zis_cmp_secdns";

void LeaveDesktop(SecureDesktopShell& shell) {
  shell.RunThread(&SecureDesktopShell::CloseBrowser, nullptr, true, nullptr, nullptr);
  SnxDriverNotifyLeave(shell.DriverHandle());
  shell.SwitchToDefaultDesktop();
}

int32_t SecuredDnsOfSafeDesktop(IZemroCore& core) {
  HANDLE config = nullptr;
  int32_t secured = 0;
  if (core.OpenSandboxConfig(&config) == 0) {
    core.GetSandmoorSecuredDns(config, &secured);
    core.CloseSandboxConfig(config);
  }
  return secured;
}

// Secure DNS was turned on for the desktop; it goes off again only when the state kept from before says it was off.
// A state that cannot be read leaves it as it is.
void RestoreSecureDns(IZemroCore& core) {
  if (SecuredDnsOfSafeDesktop(core) == 0 || !basIsComponentInstalled(kSecureDnsComponent)) {
    return;
  }
  int32_t before = -1;
  if (core.GetPropertyInt(settings_keys::kSecureDnsState, &before) == 0 && before == 0) {
    core.DisableSecureDns();
  }
}

}  // namespace

void TurnOffSecureDesktop(SecureDesktopShell& shell, IZemroCore* core) {
  LeaveDesktop(shell);
  if (core != nullptr) {
    RestoreSecureDns(*core);
  }
}

void CloseSecureDesktop(SecureDesktopShell& shell) {
  LeaveDesktop(shell);
  shell.CloseDesktopHandle();
}

}  // namespace sandbox
