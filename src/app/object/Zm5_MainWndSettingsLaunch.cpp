// The settings windows the main window opens: the global settings, a scan task's and a shield's, each run modally
// behind the settings password. After OK the language, the usage counters and the application follow the change;
// otherwise the main window reloads what the window may have changed before it was left.

#include <memory>
#include <optional>
#include <string>

#include "app/base/runtime/UiStats.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/RunningApp.h"
#include "app/object/SettingsLaunchRequest.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "firewall/ui/settings/ZfwDlg_Settings.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWinThread.h"
#include "settings/SettingsPasswordGate.h"
#include "win32/Messages.h"

namespace {

constexpr char16_t kFirewallSettings[] = u"IDR_HTM_DIALOG_SETTINGS_FW";
constexpr INT_PTR kConfirmed = 1;
constexpr int32_t kPasswordGiven = 1;

bool PasswordAllows(ZmAppContext& application, UINT area) {
  if (!IsPasswordProtected(application, area)) {
    return true;
  }
  int32_t answer = 0;
  AskSettingsPassword(application, &answer, area, false, false);
  return answer == kPasswordGiven;
}

std::optional<int32_t> ReadUiLanguage(IZemroCore& core) {
  const std::optional<DWORD> language = GetUILanguage(core);
  if (!language) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*language);
}

LPCWSTR TextOrNone(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

// Failing to load a language frees the one that was loaded, so going back to the old language loads its
// resources again; only when even that fails is the old id merely made current.
void RollLanguageBack(Zm5_App& app, IZemroCore& core, int32_t language) {
  core.SetPropertyInt(settings_keys::kUiLanguage, language);
  if (!app.Languages().Load(language)) {
    htmlui::SetUiLanguageId(static_cast<DWORD>(language));
  }
}

void FollowLanguageChange(Zm5_App& app, IZemroCore& core, Zm5_MainWnd& window, int32_t languageBefore) {
  const std::optional<int32_t> language = ReadUiLanguage(core);
  if (!language) {
    return;
  }
  if (*language != languageBefore && !app.Languages().Load(*language)) {
    RollLanguageBack(app, core, languageBefore);
  }
  // A window never made has no rectangle: saving one would only store zeros.
  if (window.GetSafeHwnd() != nullptr) {
    window.SavePlacement();
  }
}

// The settings window may have written values before it was left, so the main window's bound settings,
// conditions and appearance are read again.
void ReloadMainWindowSettings() {
  CWnd* mainWindow = AfxGetMainWnd();
  const auto* html = dynamic_cast<const ZmHtm_Base*>(mainWindow);
  if (html == nullptr || mainWindow->GetSafeHwnd() == nullptr || !html->GetRootElement().is_valid() ||
      !mainWindow->IsWindowVisible()) {
    return;
  }
  mainWindow->SendMessage(WM_APP, EventCode(AppEvent::kProtectionChanged), 0);
}

}  // namespace

int Zm5_MainWnd::OpenSettingsDialog(ZmHtm_Command& command) {
  Zm5_App* app = RunningApp();
  ZmAppContext* context = app;
  IZemroCore* core = context != nullptr ? context->Core() : nullptr;
  if (core == nullptr) {
    return 0;
  }
  const SettingsLaunchRequest request = SettingsLaunchRequest::FromCommand(command);
  if (request.dialog.empty() || !PasswordAllows(*app, request.PasswordArea())) {
    return 0;
  }
  const SettingsWindowKind kind = SettingsWindowKindOf(request.dialog);
  const int32_t languageBefore = ReadUiLanguage(*core).value_or(static_cast<int32_t>(htmlui::UiLanguageId()));
  IncrementUiCounter(UiCounter::kSettingsOpened);
  // The firewall's window is its own dialog, which opens the firewall's change bracket and alone writes its networks.
  const std::unique_ptr<ZmDlg_Settings> settings =
      request.dialog == kFirewallSettings
          ? std::make_unique<ZfwDlg_Settings>(Host(), TextOrNone(request.page), kind.contextType, request.id.c_str())
          : std::make_unique<ZmDlg_Settings>(Host(), TextOrNone(request.page), TextOrNone(request.scanType),
                                             kind.contextType, request.id.c_str());
  settings->frameId = kind.frameId;
  if (settings->DoModalPageWithArgs(request.dialog, command.Params()) == kConfirmed) {
    FollowLanguageChange(*app, *core, *this, languageBefore);
    IncrementUiCounter(UiCounter::kSettingsAltered);
    ZmAppServices& services = *app;
    services.OnSettingsSaved();
  } else {
    ReloadMainWindowSettings();
  }
  return 0;
}
