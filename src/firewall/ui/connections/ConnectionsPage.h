#pragma once

// What the connections list asks of the page that shows it.

#include "crt/WinTypes.h"

namespace zfw_connection_list {

class Zfw_ConListItem;

class ConnectionsPage {
 public:
  // The row the user selected, for the details pane.
  virtual void ShowDetails(const Zfw_ConListItem& row) = 0;
  // The connection menu at the screen point.
  virtual void ShowContextMenu(POINT screenPoint) = 0;

 protected:
  ~ConnectionsPage() = default;
};

}  // namespace zfw_connection_list
