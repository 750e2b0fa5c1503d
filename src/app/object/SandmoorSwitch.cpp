/*
 * Leads the user to the safe-browsing desktop through a chain of steps, of which the setting, a
 * pending reboot and the desktop itself can each end the switch early. The DNS and firewall
 * preparations are best effort and do not stop it. The desktop is reached over a pipe, with a
 * named event that tells when a new one is ready, and its handle is held until the request to
 * start the browser has been sent.
 */
#include "app/object/SandmoorSwitch.h"

#include "app/object/Zm5_App.h"
#include "crt/Format.h"
#include "crt/Random.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "suite/base/Base.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/UserDesktops.h"
#include "win32/Waits.h"

namespace app {
namespace {

constexpr const char16_t* kToolsSettings = u"frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_tools";
constexpr UINT kNotEnabledText = 733;
constexpr UINT kRebootNeededText = 7000;
constexpr UINT kRebootQuestionText = 275;
constexpr UINT kWarningBox = 0x30;
constexpr UINT kYesNoQuestionBox = 36;
constexpr int kYes = 6;
constexpr DWORD kRebootMode = 2;
constexpr uint32_t kDesktopOptionFlag = 1;
constexpr DWORD kSandmoorFeature = 6;
// Far more names than two requests could ever share at once.
constexpr uint32_t kEventNumbers = 1000000;

// A setting that cannot be read counts as 0, so a failed read of the enabling setting refuses the
// switch.
int32_t SettingOrZero(const char16_t* url) {
  int32_t value = 0;
  return kdw::settings::GetProperty(url, &value) == 0 ? value : 0;
}

// Ends the switch in two ways: `stop` is set, without a word to the user, when the core cannot
// answer, while true means that a reboot is needed and the user was asked. A No also returns true,
// so declining the reboot does not let the switch go on.
bool NeedsReboot(ZmAppContext& context, IZemroCore& core, HWND owner, bool& stop) {
  DWORD needed = 0;
  if (core.IsSandboxRebootNeeded(&needed) != 0) {
    stop = true;
    return false;
  }
  if (needed == 0) {
    return false;
  }
  const std::u16string reboot = htmlui::LanguageString(kRebootNeededText);
  const std::u16string ask = htmlui::LanguageString(kRebootQuestionText);
  const std::u16string question = crt::FormatW(u"%s\n%s", reboot, ask);
  if (ZmHtmMessageBox(question.c_str(), kYesNoQuestionBox, 7, false, owner) == kYes) {
    context.Util().RebootSystem(kRebootMode);
  }
  return true;
}

void PrepareSecureDns(IZemroCore& core) {
  HANDLE config = nullptr;
  if (core.OpenSandboxConfig(&config) != 0) {
    return;
  }
  int32_t secured = 0;
  core.GetSandmoorSecuredDns(config, &secured);
  core.CloseSandboxConfig(config);
  if (secured == 0 || !basIsComponentInstalled(u"zis_cmp_secdns")) {
    return;
  }
  const DWORD state = core.IsSecureDnsEnabled();
  // The state found is saved before it is changed, so the setting holds 0 when the lines below
  // turn secure DNS on.
  kdw::settings::SetProperty(settings_keys::kSecureDnsState, static_cast<int32_t>(state));
  if (state == 0) {
    core.EnableSecureDns();
  }
}

// Once for the installation, guarded by its setting.
void AddBrowserFirewallRuleOnce(ZmAppContext& context) {
  const int32_t added = SettingOrZero(settings_keys::kSandmoorFirewallRule);
  // The old value was read just before, so this call can still tell whether it is the first; later
  // calls find 1 and stop at the test below.
  kdw::settings::SetProperty(settings_keys::kSandmoorFirewallRule, 1);
  if (added != 0 || !basIsComponentInstalled(u"zis_cmp_fw")) {
    return;
  }
  std::u16string path;
  if (sandbox::SecureDesktopShell::GetSandmoorBrowserPath(path) == 0 && context.Firewall() != nullptr) {
    context.Firewall()->AddApplicationRule(u"Sandmoor Browser", path.c_str(), u"ZEMRO Software", 4, 2);
  }
}

// The desktop, shown when it exists, else made through the pipe; null when it did not come.
HDESK ReachDesktop() {
  if (const HDESK desktop = OpenDesktopW(sandbox::kSecureDesktopName, 0, FALSE, MAXIMUM_ALLOWED)) {
    notify::PipeMessage show;
    show.code = notify::kPipeSwitchToDesktop;
    notify::SendPipeMessage(show);
    return desktop;
  }
  notify::PipeMessage open;
  open.code = notify::kPipeOpenDesktop;
  // The number, 0 to 999999, keeps two requests from waiting on the same event: 1234 gives
  // "snx-ev-1234". The name travels in the message so that the side making the desktop can find
  // the event.
  const uint32_t number = crt::RandomBelow(kEventNumbers);
  open.eventName = crt::FormatW(u"snx-ev-%u", number);
  // Made for this user only: the stand-in's named objects are the user's own.
  const HANDLE made = CreateEventW(nullptr, FALSE, FALSE, open.eventName.c_str());
  if (made == nullptr) {
    return nullptr;
  }
  HDESK desktop = nullptr;
  // The event exists before the request goes out, so a desktop made at once is not missed: an
  // auto-reset event stays signalled until a wait takes it. A failed send skips the wait, and a
  // timeout leaves the desktop null.
  if (notify::SendPipeMessage(open) == 0 && WaitForSingleObject(made, kSecureDesktopWait) == WAIT_OBJECT_0) {
    desktop = OpenDesktopW(sandbox::kSecureDesktopName, 0, FALSE, MAXIMUM_ALLOWED);
  }
  CloseHandle(made);
  return desktop;
}

}  // namespace

void SwitchToSandmoor(Zm5_App& app, HWND owner, const std::u16string& startText) {
  ZmAppContext& context = app;
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  if (SettingOrZero(settings_keys::kSandmoorEnabled) == 0) {
    ZmHtmMessageBox(htmlui::LanguageString(kNotEnabledText).c_str(), kWarningBox, 1, false, owner);
    ZmHtm_Command settings(kToolsSettings);
    settings.ExecuteEx(nullptr);
    return;
  }
  if (IZemroLog* log = context.Log()) {
    log->AddToCounter(u"Sandmoor", 1);
  }
  bool stop = false;
  if (NeedsReboot(context, *core, owner, stop) || stop) {
    return;
  }
  PrepareSecureDns(*core);
  AddBrowserFirewallRuleOnce(context);
  int32_t option = 0;
  // The flag needs both a successful read and a nonzero option; a failed read leaves the flags at
  // 0.
  uint32_t flags = core->GetSandmoorDesktopOption(0, &option) == 0 && option != 0 ? kDesktopOptionFlag : 0;
  const HDESK desktop = ReachDesktop();
  if (desktop == nullptr) {
    return;
  }
  core->EnterSandmoorDesktop(0);
  notify::PipeMessage start;
  start.code = notify::kPipeStartBrowser;
  start.language = static_cast<uint16_t>(basGetLanguage(0));
  if (!startText.empty()) {
    // The message carries a token from the tray icon's store, not the text itself. The option flag
    // is cleared as well, so a start text takes precedence over the option.
    start.startTextToken = app.TrayIcon().StartTexts().Keep(startText);
    flags &= ~kDesktopOptionFlag;
  }
  start.browserFlags = flags;
  notify::SendPipeMessage(start);
  // An open handle keeps a desktop object alive, so it is closed only after the start request has
  // been sent.
  CloseDesktop(desktop);
  core->ReportFeatureUsage(kSandmoorFeature, nullptr, 0);
}

}  // namespace app
