#pragma once

// The account portal's web-content window; pages ask for it by the class name "ZmChromiumAccountWnd".

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class ZmChromiumAccountWndOwner : public ZmChromiumWnd {
 public:
  explicit ZmChromiumAccountWndOwner(const CefWindowParams& params);
  ~ZmChromiumAccountWndOwner() override;
};
