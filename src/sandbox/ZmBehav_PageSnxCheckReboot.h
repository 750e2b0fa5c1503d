#pragma once

// Tells a sandbox page whether the sandbox waits for a restart of the computer ("IsSandboxRebootNeeded" on the
// page's "body") and, while it does not, refreshes the page every 2.5 seconds with a behaviour event. Each window
// keeps its own timer and refreshes the page element attached there last, so two pages never stop or feed each
// other.

#include <map>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

class ZmAppContext;

class ZmBehav_PageSnxCheckReboot : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT;
  static constexpr UINT_PTR kRefreshTimer = 10022;
  static constexpr UINT kRefreshInterval = 2500;
  // Posted to the page element by the timer.
  static constexpr UINT kRefreshEvent = 519;

  explicit ZmBehav_PageSnxCheckReboot(ZmAppContext& context);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;

  static void RefreshTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The page element the window's refresh goes to; null when none is attached there.
  static HELEMENT PageElementOf(HWND window);

 protected:
  ZmBehav_PageSnxCheckReboot(const char* name, ZmAppContext& context);

  ZmAppContext& Context() const { return context_; }

 private:
  static std::map<HWND, HELEMENT>& PageElements();

  ZmAppContext& context_;
};
