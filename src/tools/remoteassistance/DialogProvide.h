#pragma once

// The dialog of the helper: it starts providing help with the typed ticket when it is made, and shows the
// session's status log.

#include <string>

#include "tools/remoteassistance/RemoteAssistanceDialog.h"

class DialogProvide : public RemoteAssistanceDialog {
 public:
  static constexpr UINT kEventGroups = 0x306;

  explicit DialogProvide(ZmBehav_RemoteAssistance& owner);

  // The two halves of the ticket as the page's fields held them.
  std::u16string ticketPart1;
  std::u16string ticketPart2;

 protected:
  void RecordOpen(HWND window) override;
  // Providing starts with the typed ticket as soon as the window is made.
  void OnWindowMade() override;
};
