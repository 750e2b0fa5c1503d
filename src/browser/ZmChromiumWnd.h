#pragma once

// The common class of the web-content windows: a framework window that owns an embedded browser. The window
// object belongs to its window and goes with it.

#include "browser/CefWindowOwner.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "mfc/CWnd.h"

class ZmChromiumWnd : public CWnd, public CefWindowOwner {
 public:
  explicit ZmChromiumWnd(const CefWindowParams& params);
  ~ZmChromiumWnd() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
