/*
 * Drives the sandbox page: attaching puts the list widget in place and lets the base start its
 * refresh timer. Each refresh event empties the table and loads it again from the engine's
 * processes. Commands from the page go through OnCommand, which starts a chosen program, ends the
 * process of the clicked row or ends them all. The engine may be absent, so each command checks
 * for it before calling.
 */
#include "sandbox/ZmBehav_PageSandbox.h"

#include <string>

#include "behaviors/treelist/ZmTreeListview.h"
#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "mfc/CFileDialog.h"
#include "sandbox/Snx_ProcTreeList.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListProc.h"

namespace {

using htmlayout::dom::element;

constexpr char kListWidget[] = "<widget #treelist type=\"Snx_ProcTreeList\"/>";
// The table's header row and its row template.
constexpr UINT kFixedRows = 2;
// OFN_NOCHANGEDIR keeps browsing from moving the process's current directory.
constexpr DWORD kProgramDialogFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
constexpr char16_t kProgramFilter[] = u"*.exe|*.exe|*.*|*.*||";
constexpr DWORD kSandboxFeature = 4;
constexpr UINT kMaxRowSearchDepth = 1000000;

// The process id a row's ".pid" cell shows: its leading digits, 0 without any.
int32_t ProcessIdOfRow(const element& row) {
  const element cell = row.is_valid() ? row.find_first(u".pid") : element();
  return cell.is_valid() ? crt::LeadingInt32(cell.text()) : 0;
}

// The source itself counts, so a click on a row finds that row and a click on a button inside it
// climbs to it. Without a row above, the result is an invalid element.
element NearestRow(HELEMENT source) {
  element above(source);
  for (UINT depth = 0; above.is_valid() && depth < kMaxRowSearchDepth; ++depth, above = above.parent()) {
    if (above.test(u"tr")) {
      return above;
    }
  }
  return {};
}

}  // namespace

ZmBehav_PageSandbox::ZmBehav_PageSandbox(ZmAppContext& context)
    : ZmBehav_PageSnxCheckReboot("ZmBehav_PageSandbox", context) {}

void ZmBehav_PageSandbox::attached(HELEMENT he) {
  element container = GetElementByIdInSameWindowOf(he, u"list_container");
  if (container.is_valid()) {
    container.set_html(kListWidget);
  }
  element(he).update(true);
  // Last, because the base may start the refresh timer: the widget is then already in the page.
  ZmBehav_PageSnxCheckReboot::attached(he);
}

BOOL ZmBehav_PageSandbox::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  const char16_t* id = element(he).get_attribute("id");
  if (event.cmd != kRefreshEvent || id == nullptr || std::u16string_view(id) == u"body") {
    return ZmBehav::handle_event(he, event);
  }
  RefreshTable(he);
  return TRUE;
}

void ZmBehav_PageSandbox::RefreshTable(HELEMENT he) {
  const element list = GetElementByIdInSameWindowOf(he, u"thelist");
  element table = list.is_valid() ? list.child(0) : element();
  if (!table.is_valid()) {
    return;
  }
  // Remembered by position, since the row elements are destroyed below. After the reload the same
  // position may show another process.
  const element currentRow = table.find_first(u"tr:current");
  const int current = currentRow.is_valid() ? static_cast<int>(currentRow.index()) : -1;
  // Runs from the end so that the remaining indexes stay valid: with 5 children it destroys 4, 3
  // and 2 and keeps 0 and 1.
  for (UINT index = table.children_count(); index > kFixedRows; --index) {
    table.child(index - 1).destroy();
  }
  ZmCfg_SnxListProc processes(list, Context());
  if (processes.Load() == ERROR_SUCCESS) {
    processes.WriteWidget(list);
  }
  // A list that became shorter loses its current row: position 4 is not restored when only 4
  // children remain.
  if (current >= 0 && static_cast<UINT>(current) < table.children_count()) {
    table.child(static_cast<UINT>(current)).set_state(STATE_CURRENT | STATE_CHECKED, 0, false);
    table.update();
  }
}

bool ZmBehav_PageSandbox::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT source) {
  if (name == u"run_virtualized_proc") {
    RunVirtualizedProcess();
  } else if (name == u"end_process") {
    EndProcess(source);
  } else if (name == u"terminate_all") {
    TerminateAll(he);
  } else {
    return false;
  }
  return true;
}

void ZmBehav_PageSandbox::RunVirtualizedProcess() {
  CFileDialog dialog(TRUE, u"exe", nullptr, kProgramDialogFlags, kProgramFilter,
                     CWnd::FromHandle(Context().MainWindowHandle()), 0, TRUE);
  if (dialog.DoModal() != IDOK) {
    return;
  }
  IZemroCore* core = Context().Core();
  if (core == nullptr) {
    return;
  }
  const CString path = dialog.GetPathName();
  int32_t unused = 0;
  core->RunSandboxed(0, path.GetString(), 1, &unused);
  core->ReportFeatureUsage(kSandboxFeature, nullptr, 0);
}

// A row without a readable process id asks the engine nothing: no process has the id 0.
void ZmBehav_PageSandbox::EndProcess(HELEMENT source) {
  // A missing row, a missing cell and a text without digits all arrive here as 0.
  const int32_t processId = ProcessIdOfRow(NearestRow(source));
  IZemroCore* core = Context().Core();
  if (processId > 0 && core != nullptr) {
    core->TerminateSandboxedProcess(processId);
  }
}

void ZmBehav_PageSandbox::TerminateAll(HELEMENT he) {
  const element widget = FindDescendantById(he, u"treelist");
  // The element's object comes untyped and is taken as a CWnd first; only then can dynamic_cast
  // check for the list view.
  auto* view =
      widget.is_valid() ? dynamic_cast<ZmTreeListview*>(static_cast<CWnd*>(GetElementObject(widget))) : nullptr;
  if (auto* list = view != nullptr ? dynamic_cast<snx_process_list::Snx_ProcTreeList*>(view->treeList) : nullptr) {
    list->HideEndButton();
  }
  IZemroCore* core = Context().Core();
  if (core == nullptr) {
    return;
  }
  HANDLE config = nullptr;
  if (core->OpenSandboxConfig(&config) == ERROR_SUCCESS) {
    core->TerminateAllSandboxedProcesses(config);
  } else {
    // The close below runs on both paths; the reset keeps it from getting anything a failed open
    // left in the handle.
    config = nullptr;
  }
  core->CloseSandboxConfig(config);
}
