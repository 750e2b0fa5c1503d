#pragma once

// How the remote-assistance library hands the program its viewer window, so the program can dress it.

#include <cstdint>

#include "crt/WinTypes.h"

class ZRASubClassCallbacks {
 public:
  // The library made its viewer window.
  virtual void OnViewerCreated(HWND* viewer) = 0;
  virtual int32_t OnViewerNotice(HWND* viewer, int32_t kind) = 0;

 protected:
  ~ZRASubClassCallbacks() = default;
};
