#pragma once

// The update page: a box for the definitions update and one for the program update, each "waiting", "running"
// or "complete" in its "status" attribute. The page starts updates on its commands and follows the running one
// on a 500 ms timer: the step line, the status message and the progress bar while it runs, the outcome and the
// reboot notice when it ends. Without a running box the engine is asked only every fourth tick whether an update
// started elsewhere. Every page element keeps its own tick and state.

#include <map>
#include <string>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "pages/services/UpdateStatusQuery.h"

class IZemroCore;
class IZemroLog;
class UpdateHost;
class ZmAppContext;

class ZmBehav_PageUpdate : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10028;
  static constexpr UINT kRefreshMilliseconds = 500;

  ZmBehav_PageUpdate(ZmAppContext& context, UpdateHost& host);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // Every box back to `status` (the running one), the texts to their idle strings, the bars to 0.
  virtual void ResetBoxes(HELEMENT page, const char16_t* status);
  // Adds the reboot notice once while the engine wants a restart.
  virtual void ShowRebootBox(HELEMENT page);
  // Marks the box of the kind running and disables the other; false for kind 2.
  bool MarkRunning(HELEMENT page, int32_t kind);

 private:
  struct KindElements {
    htmlayout::dom::element step;
    htmlayout::dom::element message;
    htmlayout::dom::element progress;
    htmlayout::dom::element result;
  };
  struct PageState {
    uint64_t tick = 1;
    std::u16string statusMessage;
    bool userCommand = false;
    KindElements definitions;
    KindElements program;
  };

  void Tick(HELEMENT page, PageState& state);
  void ShowProgress(PageState& state, int32_t kind, const UpdateStatusQuery::Progress& progress);
  void FinishUpdate(HELEMENT page, int32_t kind);
  void StartDefinitionsUpdate(HELEMENT page);
  void StartProgramUpdate(HELEMENT page);
  void ShowInterstitialOrUpdate(HELEMENT page);
  void OnUpdateOkCommand(HELEMENT target);
  PageState* StateOf(HELEMENT page);
  IZemroLog* Log() const;

  ZmAppContext& context_;
  UpdateHost& host_;
  std::map<HELEMENT, PageState> pages_;
};
