#pragma once

// The account portal's web-content window; pages ask for it by the class name "ZmChromiumAccountWnd".

#include "browser/CefWindowParams.h"
#include "browser/ZmChromiumWnd.h"

class ZmChromiumAccountWndOwner : public ZmChromiumWnd {
 public:
  explicit ZmChromiumAccountWndOwner(const CefWindowParams& params);
  ~ZmChromiumAccountWndOwner() override;
};
