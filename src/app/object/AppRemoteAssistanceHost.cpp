#include "app/object/AppRemoteAssistanceHost.h"

#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppFrameHost.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "notify/core/CSystemTray.h"

namespace {

constexpr char16_t kZrcSettingsDialog[] = u"IDR_HTM_SETTINGS_DIALOG_SETTINGS_ZRC";
constexpr char16_t kStartingTitle[] = u"Starting a remote control";

}  // namespace

int AppRemoteAssistanceHost::ShowMessage(const std::u16string& text, UINT type, HWND parent) {
  return ZmHtmMessageBox(text.c_str(), type, 0, false, parent);
}

HWND AppRemoteAssistanceHost::TrayWindow() { return app_.TrayIcon().GetSafeHwnd(); }

INT_PTR AppRemoteAssistanceHost::RunZrcSettingsDialog() {
  ZmDlg_Settings settings(&frames_, nullptr, nullptr, nullptr, nullptr);
  return settings.DoModalPage(kZrcSettingsDialog);
}

std::unique_ptr<ZmHtm_Dialog> AppRemoteAssistanceHost::MakeControlDialog(const std::u16string& workstation) {
  return std::make_unique<ZmDlg_ControlRemoteComputer>(0, 0, workstation, kStartingTitle);
}

void AppRemoteAssistanceHost::RecordPendingStep(std::string_view name) { app::RecordPendingStep(name); }
