/*
 * Starts the owner's request when the page is complete and then reacts to messages. The ticket's
 * arrival swaps the progress for the ticket, and a connection shows a toaster. Other messages go
 * on to the base dialog.
 */
#include "tools/remoteassistance/DialogRequest.h"

#include "hlengine/DomElement.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "utilities/TextHelpers.h"

LRESULT DialogRequest::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRaTicketArrived) {
    ShowTicket();
    return 0;
  }
  if (message == kRaConnected) {
    owner.ShowMasterConnectionToaster(kRaConnectedByRequestTitle);
    return 0;
  }
  return RemoteAssistanceDialog::WindowProc(message, wParam, lParam);
}

LRESULT DialogRequest::OnDocumentComplete(UINT uid) {
  const LRESULT answer = RemoteAssistanceDialog::OnDocumentComplete(uid);
  // Comes after the base class has finished the page, so the ticket's elements can be found when
  // it arrives.
  owner.StartRequest();
  return answer;
}

void DialogRequest::RecordOpen(HWND window) { owner.SetOpenRequestDialog(window); }

void DialogRequest::ShowTicket() {
  htmlayout::dom::element info = GetElementW(u"zra_info");
  if (info.is_valid()) {
    // The attribute hides by being there, so it is removed to show and set empty to hide.
    info.remove_attribute("hidden");
  }
  htmlayout::dom::element progress = GetElementW(u"zra_progress");
  if (progress.is_valid()) {
    progress.set_attribute("hidden", u"");
  }
  htmlayout::dom::element ticket = GetElementW(u"zra_ticket");
  if (ticket.is_valid()) {
    const std::string text = owner.Ticket();
    ticket.set_value(json::value(FromUtf8(text.c_str(), static_cast<int>(text.size()))));
  }
  // The ticket takes more room than the waiting text: the window grows to the page, so the buttons stay in sight.
  RestorePlacement(kPlaceContentHeight);
  RedrawNow();
}
