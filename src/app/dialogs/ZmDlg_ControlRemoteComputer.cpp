/*
 * Shows the state of a remote-control session and lets the user leave or stop it. The constructor
 * stores the texts and flags, either opening method loads the same page, and once the document is
 * complete the elements are filled and unneeded buttons hidden. Button commands then end the
 * dialog with a result that tells leaving, cancelling and closing apart.
 */
#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"

#include <utility>

#include "htmlui/ZmAppServices.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

namespace {

constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL";
constexpr UINT kModelessFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;
constexpr INT_PTR kLeft = 1;
constexpr INT_PTR kCancelled = 2;
constexpr INT_PTR kClosed = 8;

// Ends the running session through the remote-assistance library, when it is loaded.
void AbortRemoteSession() {
  ZmAppServices* application = GetZmAppServices();
  if (application == nullptr) {
    return;
  }
  // The cast gives null both for a missing behaviour and for one of another type.
  const auto* assistance =
      dynamic_cast<const ZmBehav_RemoteAssistance*>(application->FindBehavior(kRemoteAssistanceBehavior));
  if (assistance != nullptr && assistance->AbortCurrentSession() != nullptr) {
    // AbortCurrentSession only hands out the function to call; the second pair of parentheses runs
    // it.
    assistance->AbortCurrentSession()();
  }
}

// An element the page lacks is skipped, here and in SetText.
void Hide(htmlayout::dom::element element) {
  if (element.is_valid()) {
    element.set_attribute("hidden", u"");
  }
}

void SetText(htmlayout::dom::element element, const std::u16string& text) {
  if (element.is_valid()) {
    element.set_text(text.c_str());
  }
}

}  // namespace

ZmDlg_ControlRemoteComputer::ZmDlg_ControlRemoteComputer(BYTE tryLaterIsAllowed, BYTE isFinished,
                                                         std::u16string workstation, std::u16string state)
    : stateText(std::move(state)),
      workstationText(std::move(workstation)),
      tryLaterAllowed(tryLaterIsAllowed),
      finished(isFinished) {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}

INT_PTR ZmDlg_ControlRemoteComputer::DoModal() { return DoModalPage(kPage); }

BOOL ZmDlg_ControlRemoteComputer::CreateModeless() { return CreatePage(kPage, kModelessFlags); }

// The page must be loaded before its elements can be found, so the stored values are applied here.
LRESULT ZmDlg_ControlRemoteComputer::OnDocumentComplete(UINT uid) {
  SetText(GetElementW(u"state_process"), stateText);
  SetText(GetElementW(u"workstation"), workstationText);
  if (tryLaterAllowed == 0) {
    Hide(GetElementW(u"try_later"));
  }
  // One of the two buttons stays: "ok" once finished, else "cancel".
  Hide(GetElementW(finished != 0 ? u"cancel" : u"ok"));
  return ZmHtm_DlgTopmost::OnDocumentComplete(uid);
}

// "ok" ends the dialog with 1 and leaves the session alone. "cancel" and "close" abort it first,
// then end with 2 or 8. Other verbs go to the base class.
bool ZmDlg_ControlRemoteComputer::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string verb = command.GetVerbText();
  if (verb == u"ok") {
    EndDialog(kLeft);
    return true;
  }
  if (verb == u"cancel" || verb == u"close") {
    AbortRemoteSession();
    EndDialog(verb == u"cancel" ? kCancelled : kClosed);
    return true;
  }
  return ZmHtm_DlgTopmost::HandleHtmlCommand(command);
}
