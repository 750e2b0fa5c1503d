#include "browser/ZmChromiumWnd.h"

#include "win32/Messages.h"

ZmChromiumWnd::ZmChromiumWnd(const CefWindowParams& params) : CefWindowOwner(params) {}

ZmChromiumWnd::~ZmChromiumWnd() = default;

LRESULT ZmChromiumWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WindowProcHook(m_hWnd, message);
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_DESTROY) {
    delete this;
  }
  return result;
}
