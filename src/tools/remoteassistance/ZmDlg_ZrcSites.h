#pragma once

// Lets the user choose the computer ("site") of the account to take control of. The rows come from the library's
// list, one per site in the list's order after the table's heading row and its row template; rows of computers
// that cannot be controlled from here stay in the table hidden, so a row's position always gives the site's index.
// While the dialog is open the list is asked for again every minute.

#include <cstdint>

#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "suite/zra/ZRCWksNotifier.h"
#include "suite/zra/ZraExports.h"

class RemoteAssistanceHost;

inline constexpr char16_t kZrcSitesPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL_SITES";
inline constexpr UINT_PTR kZrcSitesRefreshTimer = 10030;
inline constexpr UINT kZrcSitesRefreshMilliseconds = 60000;

class ZmDlg_ZrcSites : public ZmHtm_Dialog {
 public:
  // `refresh` (null without the library's entry) gives the current list; `sites` may be null.
  ZmDlg_ZrcSites(RemoteAssistanceHost& host, ZraUpdateWksItemsTableForCurrentSession refresh,
                 const ZrcSitesList* sites);

  // The refresh timer and the selection changes the table reports.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A site that cannot be chosen says why and keeps the dialog open; otherwise the dialog ends with 1, with the
  // current row's site as the selection when there is one.
  void OnOK() override;
  // A row's double click is OK.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  LRESULT OnDocumentComplete(UINT uid) override;

  // One row per site after the table's two leading rows; the table's child at `selectAgain` (-1: none) becomes
  // the current row.
  void FillSitesTable(int selectAgain);
  // OK is enabled only on a current row of a computer that is online and accepts control.
  void UpdateOkButton();

  const ZrcSitesList* sites;
  uint32_t selection = kNoSiteSelected;

 private:
  void Refresh();
  htmlayout::dom::element SitesTable() const;
  htmlayout::dom::element CurrentRow() const;
  void ExplainRefusal(const htmlayout::dom::element& row);

  RemoteAssistanceHost& host_;
  ZraUpdateWksItemsTableForCurrentSession refresh_;
};
