#pragma once

// The firewall's connections log in a list: one record per connection the firewall decided on, with a context
// menu that leads to the rule, the application or the remote address of the row, and copying rows as text.

#include <string>

#include "firewall/ui/logs/LogListItems.h"
#include "firewall/ui/logs/Zfw_LogList.h"
#include "mfc/MessageMap.h"

class FrameHost;

namespace fw_log_connections {

class Zfw_LogConnections : public Zfw_LogList<9, ConLogItem> {
 public:
  using Zfw_LogList::Zfw_LogList;

  // The application's frames, for the packet-rule frame the context menu opens; the log page hands them over.
  FrameHost* frames = nullptr;

  bool Reload() override;
  // Every selected row as a line: a tab before each of the nine texts, a line feed after each row.
  std::u16string SelectedRowsText();
  // Commands of the context menu ("show_app", "show_rule", "trace", "ip_details", "copy_to_clipboard").
  bool IsCommandEnabled(std::u16string_view command);
  void RunCommand(std::u16string_view command);

 protected:
  void InsertColumns() override;
  // The packet rules of the row's rule; overridden by tests.
  virtual void ShowPacketRule(const std::u16string& ruleGuid);
  // The GeoIP dialog on the remote address in summary (0) or traceroute (1) mode; overridden by tests.
  virtual void ShowGeoIp(const std::u16string& address, int mode);

  void OnRightClick(NMHDR* header, LRESULT* result);
  LRESULT OnRunCommand(WPARAM command, LPARAM);
  LRESULT OnQueryCommand(WPARAM command, LPARAM enabled);

  DECLARE_MESSAGE_MAP()

 private:
  // The row at the selection as the user sees it (filtered or not); null without one.
  const ConLogItem* SelectedRow();
  void CopySelectedRows();
};

}  // namespace fw_log_connections
