#pragma once

// The web-content window of the tutorial page.

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class ZmChromiumTutorialWnd : public ZmChromiumWnd {
 public:
  explicit ZmChromiumTutorialWnd(const CefWindowParams& params);
  ~ZmChromiumTutorialWnd() override;
};
