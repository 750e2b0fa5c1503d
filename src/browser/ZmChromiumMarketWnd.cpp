/*
 * Closes the modal store dialog when the store page fails to load, then lets the general window
 * handle the error as well.
 */
#include "browser/ZmChromiumMarketWnd.h"

#include <atomic>

#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

std::atomic<bool> g_appStoreDialogOpen{false};

}  // namespace

void SetAppStoreDialogOpen(bool open) { g_appStoreDialogOpen = open; }

bool IsAppStoreDialogOpen() { return g_appStoreDialogOpen; }

ZmChromiumMarketWnd::ZmChromiumMarketWnd(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumMarketWnd::~ZmChromiumMarketWnd() = default;

bool ZmChromiumMarketWnd::OnLoadError(LPCWSTR failedUrl) {
  // Reading and clearing in one step means repeated failures post only one WM_CLOSE for each time
  // the flag is set.
  if (g_appStoreDialogOpen.exchange(false)) {
    ::PostMessageW(::GetParent(m_hWnd), WM_CLOSE, 0, 0);
  }
  return ZmChromiumWnd::OnLoadError(failedUrl);
}
