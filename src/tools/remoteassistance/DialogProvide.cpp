/*
 * Starts help through the owner with both ticket halves joined by a hyphen, so they must be set
 * before WM_INITDIALOG.
 */
#include "tools/remoteassistance/DialogProvide.h"

#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

DialogProvide::DialogProvide(ZmBehav_RemoteAssistance& owner) : RemoteAssistanceDialog(owner) {
  subscribed_to = kEventGroups;
}

void DialogProvide::OnWindowMade() { owner.StartProvide(ticketPart1 + u"-" + ticketPart2); }

void DialogProvide::RecordOpen(HWND window) { owner.SetOpenProvideDialog(window); }
