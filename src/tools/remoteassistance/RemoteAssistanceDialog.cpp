/*
 * Carries the session's messages to the dialog and ends the session when the user leaves. The
 * owner learns the window when it is made and forgets it when it is destroyed. Cancel and close
 * all pass through EndSession, whose flag lets a session end once.
 */
#include "tools/remoteassistance/RemoteAssistanceDialog.h"

#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "utilities/TextHelpers.h"
#include "win32/Window.h"

RemoteAssistanceDialog::RemoteAssistanceDialog(ZmBehav_RemoteAssistance& owner)
    : ZmHtm_Dialog(kWindowFlags, nullptr), owner(owner) {}

LRESULT RemoteAssistanceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Recorded before the hook runs, because a derived dialog may start its session there and
      // the owner should already know the window.
      RecordOpen(m_hWnd);
      OnWindowMade();
      break;
    case WM_DESTROY:
      RecordOpen(nullptr);
      break;
    case kRaStatusChanged:
      ShowStatusLog();
      return 0;
    case kRaSessionFinished:
      // Set so that a later cancel closes the dialog without aborting a session that is already
      // over.
      finished = true;
      owner.UpdateButtons();
      return 0;
    case kRaCloseDialog:
      owner.UpdateButtons();
      EndDialog(0);
      return 0;
    default:
      break;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

void RemoteAssistanceDialog::ShowStatusLog() {
  htmlayout::dom::element status = GetElementW(u"zra_status");
  if (!status.is_valid()) {
    return;
  }
  const std::string log = ToUtf8(owner.StatusLog());
  if (log.empty()) {
    status.set_text(u"");
  } else {
    status.set_html(log);
  }
  RedrawNow();
}

void RemoteAssistanceDialog::RedrawNow() {
  htmlayout::dom::element root = GetRootElement();
  if (root.is_valid()) {
    root.update(true);
  }
}

// A session the library already ended, or that this dialog ended, is not ended again.
void RemoteAssistanceDialog::EndSession() {
  if (finished) {
    return;
  }
  owner.AbortAndEndSession();
  finished = true;
}

void RemoteAssistanceDialog::OnCancel() {
  // Before the base class handles the cancel, so the session ends while the dialog is still there.
  EndSession();
  ZmHtm_Dialog::OnCancel();
}

void RemoteAssistanceDialog::OnCommandCancel(ZmHtm_Command&) {
  EndSession();
  EndDialog(0);
}

void RemoteAssistanceDialog::OnCommandClose(ZmHtm_Command& command) { OnCommandCancel(command); }

bool RemoteAssistanceDialog::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string verb = command.GetVerbText();
  if (verb == u"cancel") {
    OnCommandCancel(command);
    return true;
  }
  if (verb == u"close") {
    OnCommandClose(command);
    return true;
  }
  // Other verbs are reported as not handled.
  return false;
}
