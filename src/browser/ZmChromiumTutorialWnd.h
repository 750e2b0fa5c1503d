#pragma once

// The web-content window of the tutorial page.

#include "browser/CefWindowParams.h"
#include "browser/ZmChromiumWnd.h"

class ZmChromiumTutorialWnd : public ZmChromiumWnd {
 public:
  explicit ZmChromiumTutorialWnd(const CefWindowParams& params);
  ~ZmChromiumTutorialWnd() override;
};
