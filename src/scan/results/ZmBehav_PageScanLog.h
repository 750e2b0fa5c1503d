#pragma once

// The scan history: one row per finished session of every scan task, the selected session's counters beside the
// grid, its results opened from the row, and the checked sessions deleted from the engine's log. One object serves
// the whole run of the application; the current row's position survives from one showing to the next.

#include <cstdint>
#include <functional>
#include <string_view>

#include "behaviors/ZmBehav_V_Grid.h"
#include "crt/WinTypes.h"

class IZemroCore;
class IZemroLog;
class ZmAppContext;

class ZmBehav_PageScanLog : public ZmBehav_V_Grid {
 public:
  // Shows a session's results over the history's window.
  using ResultsOpener = std::function<void(HWND parent, int32_t session)>;

  explicit ZmBehav_PageScanLog(ZmAppContext& context, ResultsOpener openResults = OpenResultsDialog);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  // The page surrounds the grid with its details and buttons, so the rows are laid out in the table's own box.
  void on_size(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void NotifyParentWindow(HELEMENT table) override;
  void SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick, HELEMENT target) override;
  bool CompareRows(const CVGridRow* a, const CVGridRow* b) override;

  // The results window, modal, as the history opens it.
  static void OpenResultsDialog(HWND parent, int32_t session);

 private:
  void ListSessions(IZemroCore& core, IZemroLog& log);
  void ListTaskSessions(IZemroCore& core, IZemroLog& log, const std::u16string& task);
  void ShowDetails(HELEMENT table);
  void ClearDetails(HELEMENT table);
  void OpenResults(HELEMENT element, HELEMENT target);
  void DeleteChecked(HELEMENT element);
  bool IsCurrentInList();

  ZmAppContext& context_;
  ResultsOpener openResults_;
};
