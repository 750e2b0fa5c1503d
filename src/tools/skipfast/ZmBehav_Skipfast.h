#pragma once

// The clean-up service's status page: whether the service's scan or clean-up runs, its progress and what it is
// doing, read from the five tasks' sessions in the engine's log. The root's "status" is "service_off" (polled
// every 3 s), "windows_updates_pending", "ready" or "running"; the `.progress` element carries "percent" (and
// "paused"), the `.percent` element the percentage as text, `progress_text` what the running task does. After a
// clean-up the remote content of `chromium_window`'s element number is shown in its embedded browser, once per
// result ("showing_free_clean"). Each page element keeps its own percentage, state and phase.

#include <cstdint>
#include <map>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_Skipfast : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10030;
  static constexpr UINT kRefreshMilliseconds = 500;
  static constexpr UINT kRunStartMilliseconds = 200;
  static constexpr UINT kServiceOffMilliseconds = 3000;

  explicit ZmBehav_Skipfast(ZmAppContext& context);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  // The refresh, for any group.
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  // What one page element saw at its last refresh.
  struct PageState {
    int32_t currentPercent = 0;
    int32_t previousState = 0;
    int32_t lastPhase = -1;
  };
  // The session of the running task, or of the last task when none runs.
  struct TaskView;

  // False, with the page showing "service_off" and polling slowly, while the engine service is stopped.
  bool CheckEngine(HELEMENT root);
  TaskView ReadTasks() const;
  void ShowState(HELEMENT root, PageState& page, const TaskView& task);
  void ShowPhase(HELEMENT root, PageState& page, int32_t phase);
  void SetPercent(HELEMENT root, PageState& page, int32_t value);
  void ShowCleanupOffer(HELEMENT root);
  bool AllResultsAtDefaults() const;

  ZmAppContext& context_;
  std::map<HELEMENT, PageState> pages_;
};
