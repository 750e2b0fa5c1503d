// What the tray's menu commands, copy-data requests and explorer scans ask of the program.

#include "app/object/Zm5_AppTrayCommands.h"

#include <memory>
#include <string>

#include "app/base/runtime/CheckedFormat.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/SettingsWindow.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/LastPopupAgain.h"
#include "notify/core/ZmPopupManager.h"
#include "scan/UiStartedScanTasks.h"
#include "scan/ui/ZmDlg_ExplorerScan.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/imex/ZmDlg_ImexSettings.h"
#include "suite/util/CZemroUtil.h"

namespace {

// Frameless with its region, owned by the main window.
constexpr UINT kAuthorizationWindowFlags = 0x81;

}  // namespace

// The caller gets ExecuteEx's own answer, with the given window as the one the command runs on.
bool Zm5_App::TrayCommands::RunTrayCommandOn(const std::u16string& text, HWND window) {
  ZmHtm_Command command(text);
  return command.ExecuteEx(window);
}

int Zm5_App::TrayCommands::ShowTrayMessageBox(const std::u16string& text, UINT type, HWND owner) {
  return ZmHtmMessageBox(text.c_str(), type, 0, false, owner);
}

// Only the value is escaped, not the language string: a less-than sign in a file name shows as
// text, while markup in the format keeps its effect.
std::u16string Zm5_App::TrayCommands::FormatTrayTextWith(UINT id, const std::u16string& outsideValue) {
  return FormatCheckedW(htmlui::LanguageString(id), HtmlEscape(outsideValue));
}

// The format's first place takes outsideValue, escaped, and its second takes ownValue as it
// stands. Text from outside the program must therefore never be passed as ownValue, or its markup
// would take effect.
std::u16string Zm5_App::TrayCommands::FormatPoolTextWith(const char16_t* key, const std::u16string& outsideValue,
                                                         const std::u16string& ownValue) {
  std::u16string format;
  // A key for which the pool gives no template yields an empty text rather than a half-filled one.
  if (!app_.CallOptionalHandler2(key, format)) {
    return {};
  }
  return FormatCheckedW(format, HtmlEscape(outsideValue), ownValue);
}

std::u16string Zm5_App::TrayCommands::FormatTrayError(UINT id, DWORD code) {
  // The language string must have its places in this order: the text for the code first, then the
  // number itself.
  return FormatCheckedW(htmlui::LanguageString(id), GetErrorText(*app_.util_, code), code);
}

bool Zm5_App::TrayCommands::PassSettingsPassword(int32_t area) {
  // The leading colons are needed: without them the name would find this member, which hides the
  // free function.
  return ::PassSettingsPassword(app_, static_cast<UINT>(area));
}

void Zm5_App::TrayCommands::TrackUsageEvent(const std::u16string& category, const std::u16string& action,
                                            const std::u16string& label) {
  // Without a current UIApp the event is dropped.
  if (UIApp* ui = UIApp::Current()) {
    ui->TrackEvent(0, category.c_str(), action.c_str(), label.c_str());
  }
}

void Zm5_App::TrayCommands::OpenSettingsPage(const std::u16string& page) { app::OpenSettingsPage(app_, page); }

void Zm5_App::TrayCommands::RunAuthorizationDialog() {
  // The owner is looked up at each call, so the dialog belongs to the main window as it is then.
  ZmHtm_Dialog dialog(kAuthorizationWindowFlags, app_.MainWindow());
  dialog.DoModalPageWithParams(u"IDR_HTM_DIALOG_AUTHORIZATION", true, u"", u"", u"");
}

void Zm5_App::TrayCommands::ShowLastPopupAgain() { notify::ShowLastPopupAgain(*app_.popupManager_); }

void Zm5_App::TrayCommands::ImportSettingsFile(const std::u16string& path) {
  ZmDlg_ImexSettings import(app_, ZmDlg_ImexSettings::Direction::Import);
  import.packagePath = path;
  import.DoModal();
}

IZemroLog* Zm5_App::TrayCommands::EngineLog() { return app_.Log(); }

void Zm5_App::TrayCommands::RegisterUiScanTask(const std::u16string& taskGuid) { RegisterUiStartedScanTask(taskGuid); }

// The window pointer is the caller's and goes on by reference, so the helper can work on the
// caller's own pointer.
void Zm5_App::TrayCommands::ShowExplorerScanWindow(std::unique_ptr<CWnd>& window) {
  ::ShowExplorerScanWindow(window, app_.systemTray_->GetSafeHwnd(), app_.hosts_->context, app_.hosts_->scanWindow);
}
