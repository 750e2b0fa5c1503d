#pragma once

// The firewall's activity log in a list: one line of text per event, newest or oldest first.

#include "firewall/ui/logs/LogListItems.h"
#include "firewall/ui/logs/Zfw_LogList.h"

namespace fw_log_activity {

class Zfw_LogActivity : public Zfw_LogList<2, CListItem<2>> {
 public:
  using Zfw_LogList::Zfw_LogList;

  bool Reload() override;

 protected:
  void InsertColumns() override;
};

}  // namespace fw_log_activity
