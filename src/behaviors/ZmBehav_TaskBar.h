#pragma once

// The main window's menu bar: a column of ".item" elements, of which ".parent.item" ones open the shared
// sub-menu popup ("#sub_menu") beside the bar, at once on a click or after a hover delay. The sub-menu
// closes on Escape, a while after the pointer left the bar, or when one of its entries is chosen. The
// bar's state lives in attributes of the bar and its items, as one object serves every bar.

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class ZmBehav_TaskBar : public ZmBehav {
 public:
  static constexpr UINT_PTR kSubMenuTimer = 10004;
  static constexpr UINT_PTR kHideTimer = 10005;

  ZmBehav_TaskBar();

  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& call) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  static void OpenSubMenu(HELEMENT bar, HELEMENT item);
  static void HideSubMenu(HELEMENT bar);
  static void SetTracking(HELEMENT bar, HELEMENT item);
  static void ArmHideTimer(HELEMENT bar, UINT delay);
  static void CancelHideTimer(HELEMENT bar);
  static void CancelSubMenuTimer(HELEMENT bar);
  // Asked by the engine before it closes a popup menu; true lets it close.
  static bool BeforeMenuClose(HWND popupWindow);

 private:
  static BOOL RunSubMenuEntry(HELEMENT bar, HELEMENT entry);
  static void OpenPendingSubMenu(HELEMENT bar);
  static void HoverParentItem(HELEMENT bar, const XCALL_PARAMS& call);
};
