#pragma once

// The shields overview page: the shields drawn as eight sectors of a ring around a centre element. Each shield's
// state word and activity numbers are kept up to date on the centre's items, a sector whose shield is working is
// marked "scanning" for one sampling period, the sector under the mouse becomes current and opens a detail popup
// after a short delay, and a press on a sector opens the shield's own page. Sectors and activity memory belong
// to each page element; the ring's centre is computed once for the process.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class IZemroCore;
class ZmAppContext;

// The elements one shield's details go into; each may be missing.
struct ShieldDetailTargets {
  htmlayout::dom::element status{};
  htmlayout::dom::element traffic{};
  htmlayout::dom::element activity{};
  htmlayout::dom::element lastScanned{};
  htmlayout::dom::element lastPositive{};
};

class ZmBehav_PageShields : public ZmBehav {
 public:
  explicit ZmBehav_PageShields(ZmAppContext& context);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // The shield's state word ("STATUS"), counters, last scanned and last positive objects into the targets; the
  // state reads 1 (waiting) without a provider or when the engine cannot tell it.
  static void FillShieldDetails(IZemroCore* core, std::u16string_view name, const ShieldDetailTargets& targets);
  // The element of the page's document named by the page element's "popup_id".
  static htmlayout::dom::element FindPopupElement(const htmlayout::dom::element& page);
  // Without `baseline` a sector whose first counter changed since the last sample is marked "scanning".
  void SampleActivity(HELEMENT page, bool baseline);
  // The ring's answer to a move or a press at the mouse position.
  bool HitTestRing(HELEMENT page, const MOUSE_PARAMS& params);
  // Hides the popup and leaves no sector current or marked for the popup.
  static void ClearCurrentSector(HELEMENT page);

 private:
  struct PageState {
    std::vector<htmlayout::dom::element> sectors;
    std::map<std::u16string, int32_t> activity;
  };

  void Refresh(HELEMENT page);
  static void OpenPopup(HELEMENT page);
  void FillPopup(HELEMENT page);
  static bool LocateCentre(const htmlayout::dom::element& page);

  ZmAppContext& context_;
  std::map<HELEMENT, PageState> pages_;
  // Root-relative, computed at the first mouse event that needs it.
  static inline std::optional<POINT> centre_;
};
