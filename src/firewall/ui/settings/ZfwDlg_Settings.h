#pragma once

// The firewall's settings dialog: a settings frame whose sub-pages bind their settings as every settings frame's
// do, and whose networks sub-page ("taskbaritem_profiles") the dialog drives itself. It lists the networks the
// firewall knows; the user picks a profile for each, renames and deletes them; OK writes the list back and sets
// the mode of the network the computer is on. The whole dialog is one bracket of firewall changes, committed only
// when OK could save everything.

#include <memory>
#include <vector>

#include "app/frame/ZmDlg_Settings.h"
#include "crt/WinTypes.h"
#include "firewall/ui/settings/ZfwNetworkItem.h"
#include "hlengine/DomElement.h"

class IZemroFirewall;

inline constexpr const char16_t* kFirewallSettingsPage = u"IDR_HTM_DIALOG_SETTINGS_FW";

class ZfwDlg_Settings : public ZmDlg_Settings {
 public:
  // Opens the firewall's change bracket when the firewall is there.
  explicit ZfwDlg_Settings(FrameHost* host);
  // As a settings frame opened on a named sub-page (`page` may be null) with the context the pages bind with.
  ZfwDlg_Settings(FrameHost* host, LPCWSTR page, LPCWSTR contextType, LPCWSTR id);

  // Runs modally on the firewall settings page.
  INT_PTR DoModal() override;
  // Loads the networks once the dialog's page is there.
  LRESULT OnDocumentComplete(UINT uid) override;
  // Shows the networks when the networks sub-page has loaded as the current one.
  DWORD OnContentLoaded(UINT uid) override;
  // A row's "delete" deletes its network; leaving the networks sub-page keeps its edits.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  // Writes the networks and the current network's mode, then the frame's OK; the changes are committed and
  // announced only when that closed the dialog, otherwise it stays open with its edits.
  void OnOK() override;

  // In the firewall's order; a deleted network keeps its place, so a row's id "row<index>" names its item.
  std::vector<std::unique_ptr<ZfwNetworkItem>> items;
  // The network the computer is on now; -1 until the list was read or when the firewall names none.
  int currentIndex = -1;
  // Set by OK when the user would not switch the current network to the public mode; read by the opener.
  bool publicModeDeclined = false;

 private:
  IZemroFirewall* Firewall() const;
  bool ShowsNetworks() const;
  htmlayout::dom::element RowsContainer() const;
  void LoadNetworks(IZemroFirewall& firewall);
  void FillTable();
  void ReadBack();
  void DeleteNetwork(const htmlayout::dom::element& button);
  ZfwNetworkItem* ItemOfRow(const htmlayout::dom::element& row) const;
  void StoreNetworks(IZemroFirewall& firewall);
  void ApplyCurrentMode(IZemroFirewall& firewall, int32_t profile);
  bool HasClosed() const;
};
