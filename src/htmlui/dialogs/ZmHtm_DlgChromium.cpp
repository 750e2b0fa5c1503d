#include "htmlui/dialogs/ZmHtm_DlgChromium.h"

LRESULT ZmHtm_DlgChromium::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_BROWSER_READY && IsBrowserReadyMessageCurrent(lParam)) {
    OnRemoteContentReady();
  }
  return ZmHtm_DlgRemoteContent::WindowProc(message, wParam, lParam);
}

void ZmHtm_DlgChromium::OnRemoteContentReady() {
  MarkContentLoaded();
  placementFlags &= ~kPlaceCentreOnScreen;
  RestorePlacement(kStoredPlacement);
  RaiseWhenTopLevel();
}
