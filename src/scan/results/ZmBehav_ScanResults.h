#pragma once

// The results of one scan session in a grid with two tabs: the threats, whose actions the user chooses one by one
// or all at once and has applied on a worker thread, and the scan errors with the objects in memory. When the page
// closes it offers a rescue disc or a boot-time scan, or asks for a restart after a rootkit was acted on. One
// object serves one results element.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "behaviors/ZmBehav_V_Grid.h"
#include "crt/Lock.h"
#include "scan/results/CScanResultEntry.h"
#include "scan/results/ScanResultsSummary.h"

class ZmAppContext;
class ZmHtm_Base;

class ZmBehav_ScanResults : public ZmBehav_V_Grid {
 public:
  // What the page shares with the tasks of an apply; each holds a reference, so it outlives a page closed early.
  struct Shared {
    crt::Mutex lock;
    std::vector<CScanResultEntry> items ZM_GUARDED_BY(lock);
    ScanResultsSummary summary ZM_GUARDED_BY(lock);
    std::atomic<int> alive = 1;
    // Touched only on the user-interface thread, and only while `alive` is not 0.
    ZmBehav_ScanResults* owner = nullptr;
  };

  static constexpr UINT kSubscription = HANDLE_MOUSE | HANDLE_KEY | HANDLE_SCROLL | HANDLE_SIZE | HANDLE_BEHAVIOR_EVENT;
  static constexpr int kThreatsView = 1;
  static constexpr int kErrorsView = 2;

  explicit ZmBehav_ScanResults(ZmAppContext& context);
  ~ZmBehav_ScanResults() override;

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keyStates) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  void on_size(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  void ClearRows() override;
  Items& GetRows() override;

  int View() const { return view_; }
  Items& Threats() { return threats_; }

 private:
  void ListSession(HELEMENT element, ZmHtm_Base& window);
  void ShowTabs(HELEMENT element);
  void UpdateApplyButton(HELEMENT element);
  void ApplyActions(HELEMENT element);
  void OpenPopup(HELEMENT element, HELEMENT target);
  // The row's action from the option; `anchor` is the action button of the row.
  void SetRowAction(HELEMENT element, HELEMENT anchor, HELEMENT option);
  // Up or down among the popup's options from the row's action.
  BOOL MoveInPopup(HELEMENT element, HELEMENT target, UINT key, UINT keyStates);
  void SetActionForAll(HELEMENT element, HELEMENT select);
  void SwitchTab(HELEMENT element, HELEMENT target, int view);
  void SizeActionColumn(HELEMENT element);
  void RefreshRows(HELEMENT element);
  void RenderRows(HELEMENT element);
  void OfferOrAskReboot();

  Items threats_;
  Items errors_;
  int view_ = kThreatsView;
  bool actionColumnSized_ = false;
  bool suppressOffers_ = false;
  std::shared_ptr<Shared> shared_;
  ZmAppContext& context_;
};
