#pragma once

// The tree list of the firewall's live connections, shown in the connections page through a tree-list view. It
// polls the firewall once a second (the page's timer 111) and hears, through its connection callback, what
// appeared, changed or ended since. Connections are grouped under their application and process, or shown flat
// and sorted by a column; new rows are marked green and ended ones grey for about a second. Host names come
// from the address resolver without blocking.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/treelist/ZmTreeList.h"
#include "engine/interfaces/IZfwConnectionCallback.h"
#include "firewall/ui/connections/Zfw_AddressResolver.h"
#include "firewall/ui/connections/Zfw_ConListItem.h"

class IZemroFirewall;
class ZmAppContext;

namespace zfw_connection_list {

class ConnectionsPage;

class Zfw_ConListCtrl : public ZmTreeList, public IZfwConnectionCallback {
 public:
  static constexpr UINT_PTR kRefreshTimer = 111;
  static constexpr UINT kRefreshInterval = 1000;
  static constexpr COLORREF kNewColor = RGB(100, 147, 0);
  static constexpr COLORREF kEndedColor = RGB(200, 200, 200);

  Zfw_ConListCtrl();
  ~Zfw_ConListCtrl() override;

  void OnSelChanged(HTREEITEM item) override;
  // Column 0 groups by application; any other column shows the flat list sorted by it.
  BOOL SortItems(int column, BOOL ascending) override;
  void LoadIcons() override;
  // Icons 205, 206 and 207: inbound, outbound, process.
  void LoadRowIcons();
  void InsertHeaderColumns(CDC* dc) override;
  void InitColumns() override;
  // The rows come from the firewall once the page initialises the list.
  void FillItems() override {}
  // Takes the firewall and the options from the application (the UI values fw_conlist_view_mode,
  // fw_conlist_full_path, fw_conlist_resolve_names, read only) and fills the list.
  void Initialise(ZmAppContext& context);

  void SetDetailsView(bool on);
  void SetFullPath(bool on);
  void SetResolveNames(bool on);
  bool DetailsView() const { return detailsView_; }
  bool FullPath() const { return fullPath_; }
  bool ResolveNames() const { return resolveNames_; }
  bool FlatDisplay() const { return flatDisplay_; }

  // Expires the marks, polls the firewall and sorts again when a sorted value changed.
  void Refresh();
  void SetPage(ConnectionsPage* page) { page_ = page; }
  // The caret's row; null without one.
  Zfw_ConListItem* SelectedRow() const;

  void OnConnectionAdded(const ZfwConnection* connection) override;
  void OnConnectionRemoved(const ZfwConnection* connection) override;
  void OnConnectionChanged(const ZfwConnection* connection) override;
  void SetId(int id) override { callbackId_ = id; }
  int GetId() override { return callbackId_; }

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnAppMessage(WPARAM code, LPARAM result);

  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseRowIcons();
  void Rebuild();
  void ExpireMarks();
  HTREEITEM FindOrAddApplication(const std::u16string& path);
  HTREEITEM FindOrAddProcess(HTREEITEM application, uint32_t processId);
  void AddConnectionRow(HTREEITEM parent, const ZfwConnection& connection, const std::u16string& path);
  void ExpandUnlessCollapsed(HTREEITEM item);
  void FillConnectionColumns(Zfw_ConListItem& row);
  void FillChangingColumns(Zfw_ConListItem& row);
  std::u16string AddressText(Zfw_ConListItem& row, const ZfwEndpoint& endpoint, bool local);
  std::u16string PortText(uint8_t protocol, const ZfwEndpoint& endpoint, bool local) const;
  // "*.*" for a listening connection in the detailed view, else the remote address's text.
  std::u16string RemoteColumnText(Zfw_ConListItem& row);
  // The file name before the text in the flat display.
  std::u16string WithApplication(const Zfw_ConListItem& row, const std::u16string& text) const;
  void Mark(Zfw_ConListItem& row, COLORREF color);
  void MarkRemoved(HTREEITEM item);
  void RemoveRow(HTREEITEM item);
  void ApplyName(const Zfw_ResolveRequest& result);
  void RebuildKeyIndex();
  bool HasSortOrder() const;
  Zfw_ConListItem* RowOf(HTREEITEM item) const;
  HTREEITEM FindConnection(const ZfwConnection& connection) const;

  IZemroFirewall* firewall_ = nullptr;
  int callbackId_ = 0;
  bool live_ = false;
  bool detailsView_ = false;
  bool resolveNames_ = false;
  bool fullPath_ = false;
  bool flatDisplay_ = false;
  bool resort_ = false;
  std::map<ZfwConnectionKey, HTREEITEM> keyIndex_;
  std::vector<HTREEITEM> marked_;
  ConnectionsPage* page_ = nullptr;
  std::unique_ptr<Zfw_AddressResolver> resolver_;
};

}  // namespace zfw_connection_list
