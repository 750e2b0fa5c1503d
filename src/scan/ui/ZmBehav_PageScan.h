#pragma once

// The scan page: the default scan in a task box, a drop-down that chooses the default among the listed tasks and
// the boot-time scan, and the commands that start, stop, pause, resume, create, configure and delete tasks and
// open their results and reports. While the box is active a 500 ms refresh keeps it current. Every attached page
// element keeps its own box, building flag and refresh timer. The explorer-scans page builds on it and overrides
// the operations that differ.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "scan/CTaskBox.h"
#include "scan/TaskBoxOwner.h"

class ScanPageHost;
class ZmAppContext;

class ZmBehav_PageScan : public ZmBehav, public TaskBoxOwner {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;
  static constexpr UINT_PTR kRefreshTimer = 10019;
  static constexpr UINT kRefreshMilliseconds = 500;
  // Posted to the page element on every tick of its refresh timer.
  static constexpr UINT kRefreshEvent = 519;

  ZmBehav_PageScan(ZmAppContext& context, ScanPageHost& host);
  ~ZmBehav_PageScan() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // True while some box is active.
  virtual bool RefreshBoxes(HELEMENT page, bool force);
  virtual void FillTaskList(HELEMENT page);
  virtual void BuildTaskCombo(HELEMENT page, const std::u16string& options);
  virtual void StartRefreshTimer(HELEMENT page);
  virtual void StopRefreshTimer(HELEMENT page);
  void OnScanFinished(HELEMENT page, HELEMENT caption) override;
  virtual bool IsTaskListed(LPCWSTR task);
  virtual htmlayout::dom::element FindTaskCaption(HELEMENT page, HELEMENT source);
  virtual void OnStart(HELEMENT page, HELEMENT source);
  virtual void OnStop(HELEMENT page, HELEMENT source);
  virtual void OnPauseResume(HELEMENT page, HELEMENT source);
  virtual void OnNewScan(HELEMENT page, HELEMENT source);
  virtual void OnSettings(HELEMENT page, HELEMENT source);
  virtual void OnFixNow(HELEMENT page, HELEMENT source);
  virtual void OnDeleteScan(HELEMENT page, HELEMENT source);
  virtual void OnShowReport(HELEMENT page, HELEMENT source);

  // The box shown on the page; null when none.
  CTaskBox* BoxOf(HELEMENT page) const;
  bool IsAttached(HELEMENT page) const { return pages_.contains(page); }
  virtual bool IsRefreshTimerRunning(HELEMENT page) const;

 protected:
  // For the pages built on this one: their own name and subscription.
  ZmBehav_PageScan(const char* name, UINT subscription, ZmAppContext& context, ScanPageHost& host);

  ZmAppContext& Context() const { return context_; }
  ScanPageHost& Host() const { return host_; }

 private:
  struct PageState {
    std::unique_ptr<CTaskBox> box;
    // Results do not open by themselves while the page is being built.
    bool building = true;
  };

  static void OnRefreshTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
  void OnDefaultChosen(HELEMENT page, HELEMENT source, UINT reason);
  void ClearBoxes(HELEMENT page);
  void SetBoxReady(const htmlayout::dom::element& caption);
  void StartTask(HELEMENT page, const htmlayout::dom::element& caption, CTaskBox& box);
  void StartBootTimeScan(HELEMENT page);
  // The caption of the task, searched again after a dialog during which the page may have changed.
  static htmlayout::dom::element FindCaptionOf(HELEMENT page, const std::u16string& task);

  ZmAppContext& context_;
  ScanPageHost& host_;
  std::map<HELEMENT, PageState> pages_;
};

// Appends the drop-down's option for the task: the boot-time scan's name for kind 3, else the task's label; no
// option when the label cannot be read.
void AddTaskOption(IZemroCore& core, LPCWSTR task, bool selected, SpecialTaskKind kind, std::u16string& options);
// Lists the tasks again and shows their boxes anew; true while some box is active.
bool RebuildScanPage(ZmBehav_PageScan& behavior, HELEMENT page);
