#pragma once

// How a control of ours gets its window, in place of the home platform's in-place activation: the host
// asks the control to make its window as a child of the host window. The interface is ours, not a home
// one.

#include "com/Unknown.h"

inline constexpr IID IID_IZmControlWindow = com::GuidLiteral("00E9D4B6-82B3-4DD4-9D24-06E473824670");

struct IZmControlWindow : IUnknown {
  // The window is a child of `parent` (WS_CHILD is added to `style`) at `rect` in the parent's client
  // coordinates, with the control id `id`. A control makes one window.
  virtual HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) = 0;

 protected:
  ~IZmControlWindow() = default;
};
