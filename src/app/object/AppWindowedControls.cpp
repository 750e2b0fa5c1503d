#include "app/object/AppWindowedControls.h"

#include <memory>

#include "app/frame/WindowedControls.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "behaviors/treelist/ZmTreeList.h"
#include "chest/ui/CChestListView.h"
#include "comctl/ListView.h"
#include "crt/Format.h"
#include "firewall/ui/connections/Zfw_ConListCtrl.h"
#include "firewall/ui/logs/Zfw_LogActivity.h"
#include "firewall/ui/logs/Zfw_LogConnections.h"
#include "hlengine/DomElement.h"
#include "mfc/CWnd.h"
#include "sandbox/Snx_ProcTreeList.h"

namespace {

constexpr UINT kConnectionTreeId = 1114;
constexpr UINT kConnectionViewId = 1115;
constexpr UINT kProcessTreeId = 1119;
constexpr UINT kProcessViewId = 1118;
constexpr UINT kLogActivityId = 1111;
constexpr UINT kChestListId = 1112;
constexpr UINT kLogConnectionsId = 1113;

template <typename List, int treeId, UINT viewId>
CWnd* TreeListView(ZmAppContext&, WindowedControlSite& site, NMHL_CREATE_CONTROL&) {
  return site.CreateTreeListView(std::make_unique<List>(), treeId, viewId);
}

template <typename List, int treeId, UINT viewId>
CWnd* TreeListViewInContext(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL&) {
  return site.CreateTreeListView(std::make_unique<List>(context), treeId, viewId);
}

template <typename List, UINT controlId>
CWnd* SkinListViewInContext(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL& record) {
  return site.CreateSkinListView(std::make_unique<List>(context), record, controlId);
}

// The quarantine's list keeps its selection shown while it has no focus. A list that could not read the chest
// stays on the page, empty. Its element asks for the width of the fitted columns, so that the window opens wide
// enough to show them whole; the page's style lets a narrower window shrink the list, which then scrolls.
CWnd* ChestListView(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL& record) {
  auto* list = static_cast<CChestListView*>(SkinListViewInContext<CChestListView, kChestListId>(context, site, record));
  if (list != nullptr) {
    list->InitList();
    list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    htmlayout::dom::element(record.helement)
        .set_style_attribute("width", crt::FormatW(u"%dpx", list->ColumnsWidth()).c_str());
  }
  return list;
}

}  // namespace

void AddSubsystemControls(WindowedControls& controls) {
  controls.Add(u"Zfw_ConListCtrl",
               &TreeListView<zfw_connection_list::Zfw_ConListCtrl, kConnectionTreeId, kConnectionViewId>);
  controls.Add(u"Snx_ProcTreeList",
               &TreeListViewInContext<snx_process_list::Snx_ProcTreeList, kProcessTreeId, kProcessViewId>);
  controls.Add(u"CChestListView", &ChestListView);
  controls.Add(u"Zfw_LogConnections",
               &SkinListViewInContext<fw_log_connections::Zfw_LogConnections, kLogConnectionsId>);
  controls.Add(u"Zfw_LogActivity", &SkinListViewInContext<fw_log_activity::Zfw_LogActivity, kLogActivityId>);
}
