#pragma once

// The tray window's toaster requests: a message popup or a popup request sent by a thread of this process,
// a remote-content toaster by element and remote kind, and the warning about an outdated browser, shown at
// most once per its frequency.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "notify/core/PopupSink.h"
#include "notify/core/TrayRequestHost.h"

// The element whose toaster shows even in silent mode and never waits in the queue.
inline constexpr int32_t kAlwaysShownRemoteElement = 85;
// The remote toaster of the outdated-browser warning.
inline constexpr int32_t kOldBrowserElement = 165;
inline constexpr int32_t kOldBrowserRemoteKind = 19;
// A remote toaster's display time when its element has none.
inline constexpr int32_t kDefaultRemoteToasterSeconds = 20;

class TrayPopupRequests {
 public:
  // `core` may be null.
  TrayPopupRequests(TrayRequestHost& host, PopupSink& popups, IZemroCore* core)
      : host_(host), popups_(popups), core_(core) {}

  // lParam a ZmPopupMessageParams; a life time of -1 becomes its type's. -1 for a record that cannot be read.
  LRESULT ShowMessagePopup(LPARAM record);
  // lParam any ZmPopupParams. -1 for a record that cannot be read.
  LRESULT ShowPopup(LPARAM record);
  // -1 when either is 0.
  LRESULT ShowRemoteToaster(int32_t elementId, int32_t remoteKind);
  // The label of the screen-saver scan task as the engine keeps it; empty without it.
  std::u16string ScreenSaverTaskLabel() const;
  // The screen-saver scan's progress toaster on that body; the page gets `number` in decimal.
  LRESULT ShowScreenSaverScan(WPARAM number, const std::u16string& body);
  // wParam 1: an outdated browser was started.
  LRESULT OnBrowserNotification(WPARAM started);

 private:
  bool OldBrowserWarningIsDue(int64_t now);

  TrayRequestHost& host_;
  PopupSink& popups_;
  IZemroCore* core_;
};
