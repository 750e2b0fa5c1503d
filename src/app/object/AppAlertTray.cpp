/*
 * Turns alert requests into window messages for the tray. The toaster, dialog and message-box
 * calls pass a record's address as LPARAM through SendRecord to SendToTray, and SendMessageW
 * returns only when the tray has handled it, so a record on the caller's stack lives long enough.
 * Without a tray window a send gives 0 and a post gives false.
 */
#include "app/object/AppAlertTray.h"

#include "app/object/HtmlSetupState.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT kTrayShowDialog = 0x83F6;
constexpr UINT kTrayShowMessageBox = 0x83F7;

}  // namespace

// A null id, a missing pool and an unknown template all give the same empty string.
std::u16string AppAlertTray::PoolText(const char16_t* id) {
  std::u16string html;
  const bool found = id != nullptr && html_.pool != nullptr && html_.pool->GetTemplate(id, html);
  return found ? html : std::u16string();
}

std::u16string AppAlertTray::String(UINT id) { return htmlui::LanguageString(id); }

LRESULT AppAlertTray::SendRecord(UINT message, const void* request) {
  return SendToTray(message, 0, reinterpret_cast<LPARAM>(request));
}

LRESULT AppAlertTray::ShowToaster(const ZmPopupMessageParams& request) {
  return SendRecord(WM_ZM_SHOW_MESSAGE_POPUP, &request);
}

LRESULT AppAlertTray::ShowAlertDialog(const AlertDialogRequest& request) {
  TrayDialogRequest dialog;
  dialog.kind = kTrayDialogAlert;
  dialog.page = request.page;
  dialog.modal = 1;
  dialog.first = request.alertKind;
  // Answer and texts travel as integers wide enough for a pointer; nothing they point to is
  // copied, so both must stay alive until the send returns.
  dialog.second = reinterpret_cast<INT_PTR>(request.answer);
  dialog.third = reinterpret_cast<INT_PTR>(request.texts);
  return SendRecord(kTrayShowDialog, &dialog);
}

LRESULT AppAlertTray::ShowMessageBox(const MessageBoxRequest& request) {
  return SendRecord(kTrayShowMessageBox, &request);
}

LRESULT AppAlertTray::SendToTray(UINT message, WPARAM wParam, LPARAM lParam) {
  return trayWindow_ != nullptr ? SendMessageW(trayWindow_, message, wParam, lParam) : 0;
}

// The tray handles a posted message after this returns, so lParam must not point at the caller's
// locals; true means queued, not handled.
bool AppAlertTray::PostToTray(UINT message, WPARAM wParam, LPARAM lParam) {
  return trayWindow_ != nullptr && PostMessageW(trayWindow_, message, wParam, lParam) != FALSE;
}
