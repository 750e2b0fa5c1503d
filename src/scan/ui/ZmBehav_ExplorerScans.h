#pragma once

// The explorer-scan window's page: one task box per scan the shell's context menu started (a temporary task),
// listed while it runs and, once this process saw it active, until the window closes. It is the scan page with
// several boxes, each command acting on the box it came from; its pause and resume ask no password.
// Every page element keeps its boxes and its own refresh timer.

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "scan/ui/ZmBehav_PageScan.h"

class ZmBehav_ExplorerScans : public ZmBehav_PageScan {
 public:
  static constexpr UINT_PTR kExplorerRefreshTimer = 10021;

  ZmBehav_ExplorerScans(ZmAppContext& context, ScanPageHost& host);
  ~ZmBehav_ExplorerScans() override;
  ZmBehav_ExplorerScans(const ZmBehav_ExplorerScans&) = delete;
  ZmBehav_ExplorerScans& operator=(const ZmBehav_ExplorerScans&) = delete;

  void detached(HELEMENT element) override;
  BOOL on_timer(HELEMENT element, UINT_PTR timerId) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  bool RefreshBoxes(HELEMENT page, bool force) override;
  void FillTaskList(HELEMENT page) override;
  // The window has no drop-down of tasks.
  void BuildTaskCombo(HELEMENT page, const std::u16string& options) override;
  // The page's own element timer, posting the refresh event on each tick.
  void StartRefreshTimer(HELEMENT page) override;
  void StopRefreshTimer(HELEMENT page) override;
  bool IsRefreshTimerRunning(HELEMENT page) const override;
  void OnScanFinished(HELEMENT page, HELEMENT caption) override;
  bool IsTaskListed(LPCWSTR task) override;
  htmlayout::dom::element FindTaskCaption(HELEMENT page, HELEMENT source) override;
  // Asks the window to open the box's results.
  void OnFixNow(HELEMENT page, HELEMENT source) override;

  // The boxes listed on the page, in their order.
  const std::vector<std::unique_ptr<CTaskBox>>& BoxesOf(HELEMENT page);

 private:
  void PauseTask(HELEMENT page, HELEMENT source);
  void ResumeTask(HELEMENT page, HELEMENT source);

  std::map<HELEMENT, std::vector<std::unique_ptr<CTaskBox>>> boxes_;
  std::set<HELEMENT> refreshing_;
};
