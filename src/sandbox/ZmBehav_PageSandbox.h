#pragma once

// The sandbox page: it puts the sandboxed-process list into the page, reloads the page's table of sandboxed
// processes on each refresh keeping the current row, and runs a program in the sandbox, ends one of its
// processes or ends them all.

#include <string_view>

#include "sandbox/ZmBehav_PageSnxCheckReboot.h"

class ZmBehav_PageSandbox : public ZmBehav_PageSnxCheckReboot {
 public:
  explicit ZmBehav_PageSandbox(ZmAppContext& context);

  void attached(HELEMENT element) override;
  // The refresh event of a page element with an id other than "body"; the rest goes to the base.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // "run_virtualized_proc", "end_process" and "terminate_all".
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT source) override;

 private:
  void RefreshTable(HELEMENT element);
  void RunVirtualizedProcess();
  void EndProcess(HELEMENT source);
  void TerminateAll(HELEMENT element);
};
