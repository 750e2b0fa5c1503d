#pragma once

// The virtual screen (all monitors together, SM_CXVIRTUALSCREEN and SM_CYVIRTUALSCREEN) is the screen of Display.h
// unless a test gives it a size of its own; SPI_SETWORKAREA sets the display's work area.

#include "crt/WinTypes.h"

inline constexpr UINT SPI_SETWORKAREA = 0x002F;

namespace win32 {

// Sets the virtual screen's size for its lifetime and puts the previous one back.
class ScopedVirtualScreen {
 public:
  ScopedVirtualScreen(int width, int height);
  ~ScopedVirtualScreen();
  ScopedVirtualScreen(const ScopedVirtualScreen&) = delete;
  ScopedVirtualScreen& operator=(const ScopedVirtualScreen&) = delete;

 private:
  int previousWidth_;
  int previousHeight_;
};

}  // namespace win32
