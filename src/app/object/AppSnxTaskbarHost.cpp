#include "app/object/AppSnxTaskbarHost.h"

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

namespace {

constexpr char16_t kNewAppPage[] = u"IDR_HTM_DIALOG_SDMOOR_NEW_APP";

}  // namespace

sandbox::SecureDesktopShell& AppSnxTaskbarHost::SecureDesktop() { return app_.SecureDesktop(); }

HWND AppSnxTaskbarHost::TrayWindow() { return app_.TrayIcon().GetSafeHwnd(); }

INT_PTR AppSnxTaskbarHost::ConfirmNewApplication() {
  ZmSafeDesktopProgramCheck record;
  ZmDlg_Alert alert(app_, kAlertSafeDesktopProgram, &record, nullptr);
  return alert.DoModalPage(kNewAppPage);
}
