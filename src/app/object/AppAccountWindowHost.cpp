/*
 * Answers the account window's questions from the product state and drives remote control through
 * the remote-assistance behaviour. That behaviour is looked up anew at each call, so no pointer to
 * it is kept here, and while it is absent both remote-control calls return without doing anything.
 */
#include "app/object/AppAccountWindowHost.h"

#include "app/base/runtime/ProductState.h"
#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "htmlui/ZmAppContext.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

int32_t AppAccountWindowHost::EditionType() { return context_.Product().GetEditionType(); }

bool AppAccountWindowHost::IsComponentInstalled(const std::u16string& component) {
  return context_.Product().IsComponentInstalled(context_.Core(), component, nullptr);
}

ZmBehav_RemoteAssistance* AppAccountWindowHost::RemoteAssistance() {
  // Null also when the behaviour registered under that name is of another class.
  return dynamic_cast<ZmBehav_RemoteAssistance*>(services_.FindBehavior(kRemoteAssistanceBehavior));
}

bool AppAccountWindowHost::HasRemoteAssistance() { return RemoteAssistance() != nullptr; }

// The dialog keeps the text it was made with: a dialog made before gets the new one before its window is made
// again.
void AppAccountWindowHost::ShowRemoteControlDialog(const std::u16string& text) {
  ZmBehav_RemoteAssistance* assistance = RemoteAssistance();
  if (assistance == nullptr) {
    return;
  }
  assistance->SetControlDialogText(text);
  // Casting the address, not the reference, gives null instead of an exception when the control
  // dialog is of another class.
  auto* dialog = dynamic_cast<ZmDlg_ControlRemoteComputer*>(&assistance->GetControlDialog());
  if (dialog == nullptr) {
    return;
  }
  if (dialog->GetSafeHwnd() != nullptr) {
    dialog->DestroyWindow();
  }
  dialog->workstationText = assistance->ControlDialogText();
  if (dialog->CreateModeless()) {
    dialog->ShowWindow(SW_SHOW);
    dialog->SetFocus();
  }
}

void AppAccountWindowHost::StartRemoteControlSession(const std::string& first, const std::string& second,
                                                     const std::string& third) {
  ZmBehav_RemoteAssistance* assistance = RemoteAssistance();
  if (assistance == nullptr) {
    return;
  }
  // Comes before the entry table is read; an entry that is still null afterwards means no session
  // is started.
  assistance->InitZraLibrary();
  if (const ZraStartZrcSession2 start = assistance->Library().entries().startZrcSession2) {
    // The explicit cast hands over the behaviour's ZRCWksNotifier part, whose address may differ
    // from that of the whole object.
    start(static_cast<ZRCWksNotifier*>(assistance), first.c_str(), second.c_str(), third.c_str(), 0);
  }
}
