#pragma once

// The store's web-content window. It sits in the application's modal store dialog; when its page cannot be
// loaded while that dialog runs, it closes the dialog instead of leaving the user before an offline page.

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"

// The process-wide app-store flag: set while the application's modal store dialog runs.
void SetAppStoreDialogOpen(bool open);
bool IsAppStoreDialogOpen();

class ZmChromiumMarketWnd : public ZmChromiumWnd {
 public:
  explicit ZmChromiumMarketWnd(const CefWindowParams& params);
  ~ZmChromiumMarketWnd() override;

  // With the app-store flag set: clears it and posts WM_CLOSE to the parent window, the store dialog.
  bool OnLoadError(LPCWSTR failedUrl) override;
};
