/*
 * Hands out the secure desktop and tray window, and asks about a new program in a modal alert. The
 * alert's record lives on the stack, which suffices because the modal call ends first.
 */
#include "app/object/AppSnxTaskbarHost.h"

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "notify/core/CSystemTray.h"

namespace {

constexpr char16_t kNewAppPage[] = u"IDR_HTM_DIALOG_SDMOOR_NEW_APP";

}  // namespace

sandbox::SecureDesktopShell& AppSnxTaskbarHost::SecureDesktop() { return secureDesktop_; }

HWND AppSnxTaskbarHost::TrayWindow() { return tray_.GetSafeHwnd(); }

INT_PTR AppSnxTaskbarHost::ConfirmNewApplication() {
  ZmSafeDesktopProgramCheck record;
  ZmDlg_Alert alert(context_, kAlertSafeDesktopProgram, &record, nullptr);
  return alert.DoModalPage(kNewAppPage);
}
