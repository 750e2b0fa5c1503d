/*
 * Connects remote-assistance logic to message boxes, tray toasters and dialogs. Toasters go out by
 * a message to the tray window and are found again later by owner id in the popup manager, which
 * is also how they get closed. The control dialog comes in two forms: one handed to the caller
 * unopened, and one shown modeless that owns itself once its window exists. The objects behind the
 * constructor's references must outlive this host.
 */
#include "app/object/AppRemoteAssistanceHost.h"

#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "app/object/AppFrameHost.h"
#include "app/object/AppTasks.h"
#include "app/object/HtmlSetupState.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"
#include "tools/remoteassistance/ZmDlg_SettingsZrc.h"

namespace {

constexpr char16_t kStartingTitle[] = u"Starting a remote control";

const char16_t* ControlDialogTitle(ControlDialogState state) {
  switch (state) {
    case ControlDialogState::kDenied:
      return u"Connection was denied";
    case ControlDialogState::kTimedOut:
      return u"Connection timed out";
    case ControlDialogState::kStarting:
      break;
  }
  return kStartingTitle;
}

}  // namespace

int AppRemoteAssistanceHost::ShowMessage(const std::u16string& text, UINT type, HWND parent) {
  return ZmHtmMessageBox(text.c_str(), type, 0, false, parent);
}

HWND AppRemoteAssistanceHost::TrayWindow() { return tray_.GetSafeHwnd(); }

bool AppRemoteAssistanceHost::ShowToaster(ZmPopupMessageParams& request) {
  const HWND tray = TrayWindow();
  if (tray == nullptr) {
    return false;
  }
  // SendMessageW returns only after the tray has handled the message, so passing the caller's
  // request by address is sound; a posted message could arrive after the request is gone.
  SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  return true;
}

std::u16string AppRemoteAssistanceHost::PoolText(const char16_t* id) {
  std::u16string html;
  // A failed lookup gives an empty string, which the caller cannot tell from an empty template.
  return html_.Template(id, html) ? html : std::u16string();
}

HWND AppRemoteAssistanceHost::FindPopup(int32_t ownerId) {
  const ZmToaster* popup = popups_.FindPopupByOwnerId(ownerId);
  return popup != nullptr ? popup->Handle() : nullptr;
}

// As a click of the user: the popup closes itself the way it always does.
void AppRemoteAssistanceHost::ClosePopup(int32_t ownerId) {
  const HWND popup = FindPopup(ownerId);
  if (popup == nullptr) {
    return;
  }
  const htmlayout::dom::element root = htmlayout::dom::element::root_element(popup);
  // An invalid root yields an empty element, so the one check below covers both a missing root and
  // a page without #close; in either case the popup stays open.
  const htmlayout::dom::element close = root.is_valid() ? root.find_first(u"#close") : htmlayout::dom::element();
  if (close.is_valid()) {
    close.send_event(BUTTON_CLICK);
  }
}

void AppRemoteAssistanceHost::PostGuiTask(std::function<void()> task) { ::PostGuiTask(std::move(task)); }

INT_PTR AppRemoteAssistanceHost::RunZrcSettingsDialog() {
  ZmDlg_SettingsZrc settings(&frames_, *this);
  return settings.DoModalPage(kZrcSettingsPage);
}

std::unique_ptr<ZmHtm_Dialog> AppRemoteAssistanceHost::MakeControlDialog(const std::u16string& workstation) {
  return std::make_unique<ZmDlg_ControlRemoteComputer>(0, 0, workstation, kStartingTitle);
}

void AppRemoteAssistanceHost::ShowControlDialog(ControlDialogState state, const std::u16string& workstation) {
  // The two leading dialog arguments follow from the state: kStarting gives 0 and 0, kDenied gives
  // 0 and 1, kTimedOut gives 1 and 1.
  const bool ended = state != ControlDialogState::kStarting;
  auto dialog = std::make_unique<ZmDlg_ControlRemoteComputer>(state == ControlDialogState::kTimedOut ? 1 : 0,
                                                              ended ? 1 : 0, workstation, ControlDialogTitle(state));
  dialog->destroyOnClose = true;
  dialog->deleteAfterDestroy = true;
  // Ownership leaves the unique_ptr only when the window was created; after a failure it still
  // frees the dialog here.
  if (dialog->CreateModeless()) {
    // The window deletes its object when it is destroyed.
    ZmDlg_ControlRemoteComputer* shown = dialog.release();
    shown->ShowWindow(SW_SHOWNORMAL);
    ::SetFocus(shown->GetSafeHwnd());
  }
}
