#pragma once

// The tree list of the processes running in the sandbox, shown in a page through a tree-list view: one row per
// process under the process that started it, with its program's path and shell icon, its id and the title of
// one of its windows. It reads the engine's list twice a second and rebuilds its rows only when something
// changed, keeping the selected process and the rows the user collapsed. An end-process button sits at the
// right end of the selected row.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/treelist/ZmTreeList.h"
#include "crt/WinTypes.h"
#include "mfc/MessageMap.h"
#include "sandbox/SandboxProcessRecord.h"
#include "sandbox/SnxListButton.h"

class ZmAppContext;

namespace snx_process_list {

class Snx_ProcTreeList : public ZmTreeList {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10031;
  static constexpr UINT kRefreshInterval = 500;
  static constexpr UINT kEndButtonId = 786;

  // The engine whose sandboxed processes it lists comes from the application's context.
  explicit Snx_ProcTreeList(ZmAppContext& context);
  ~Snx_ProcTreeList() override;

  // Rebuilds the rows when the engine's list changed since the last read.
  void Refresh();
  void HideEndButton();

  // The view's first fill.
  void FillItems() override { Refresh(); }
  void InitColumns() override;
  int GetColumnTitleWidth(int column, CDC* dc) override;
  void LoadIcons() override;
  void InsertHeaderColumns(CDC* dc) override;
  // The columns keep their widths.
  void AutoSizeColumns(CDC*) override {}
  // The columns always start at their default widths: no saved layout is restored.
  bool LoadViewSettings() override { return true; }
  // Rows keep the order they were inserted in.
  BOOL SortItems(int, BOOL) override { return TRUE; }
  BOOL DeleteAllItems() override;
  void OnSelChanged(HTREEITEM item) override;
  void OnItemToggled(HTREEITEM item) override;
  void OnColumnsResized() override;
  void PlaceEndButton(HTREEITEM item) override;
  BOOL OnCmdMsg(UINT id, int code) override;

  // The first row, depth first from `parent`'s children (the root's when null), whose process id text equals
  // `text` ignoring case; null when none.
  HTREEITEM FindItemByPid(const std::u16string& text, HTREEITEM parent) const;

  const std::vector<std::unique_ptr<SandboxProcessRecord>>& Processes() const { return processes_; }
  // Each process id seen, true while the user keeps its row collapsed.
  const std::map<std::u16string, bool>& CollapsedPids() const { return collapsedPids_; }
  SnxListButton* EndButton() const { return endButton_.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int width, int height);

  DECLARE_MESSAGE_MAP()

 private:
  struct ReadResult {
    DWORD status;
    bool changed;
  };

  // Reads the engine's list and the titles of the top-level windows; keeps the list when it changed.
  ReadResult ReadProcesses();
  static BOOL CollectWindowTitles(HWND window, LPARAM list);
  bool CollectWindowTitle(HWND window);
  std::u16string TitleOf(uint32_t processId) const;
  bool IsParentListed(const SandboxProcessRecord& record) const;
  // Every process under the parent, once each: a process listed twice or naming itself as its own ancestor
  // would otherwise be inserted without end.
  void InsertChildren(uint32_t parentId, HTREEITEM parent, std::set<uint32_t>& inserted);
  HTREEITEM InsertProcess(const SandboxProcessRecord& record, HTREEITEM parent);
  void ExpandUnlessCollapsed(HTREEITEM item);
  std::u16string ProcessIdText(HTREEITEM item) const;
  void ReleaseIcons();

  ZmAppContext& context_;
  std::vector<std::unique_ptr<SandboxProcessRecord>> processes_;
  std::map<std::u16string, bool> collapsedPids_;
  std::unique_ptr<SnxListButton> endButton_;
  std::vector<std::pair<std::u16string, HWND>> windowTitles_;
  UINT_PTR refreshTimer_ = 0;
};

}  // namespace snx_process_list
