#pragma once

// The tray icon's own tooltip: a small borderless HTML window beside the icon, on the side away from the
// taskbar, coloured by the engine's overall state. The tray window opens it when the mouse rests on the icon
// and posts WM_CLOSE to it when the mouse leaves; one object serves every opening, each with a new window.

#include "crt/WinTypes.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"

class ZmAppContext;

inline constexpr LPCWSTR kTrayTooltipWindowClass = u"kdw_zm_systray_tooltip_wndclass";
inline constexpr const char16_t* kTrayTooltipPage = u"IDR_HTM_TASKBAR_TOOLTIP";
// Above the others, never active, and not on the taskbar.
inline constexpr DWORD kTrayTooltipExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_NOACTIVATE;

class ZmSystemTrayTooltip : public CWnd, public ZmHtm_Base {
 public:
  // The engine of `context` gives the tooltip its colour.
  explicit ZmSystemTrayTooltip(ZmAppContext& context) : context_(context) {}
  ~ZmSystemTrayTooltip() override;
  ZmSystemTrayTooltip(const ZmSystemTrayTooltip&) = delete;
  ZmSystemTrayTooltip& operator=(const ZmSystemTrayTooltip&) = delete;

  // Opens the tooltip for the icon under the point (a window still open goes first); false when the window
  // or its page cannot be made. Without the icon's button the tooltip stands at the point itself.
  [[nodiscard]] bool ShowAt(POINT point);
  // Sizes the window to its page and places it beside the anchor, away from the taskbar.
  void Position();
  POINT Anchor() const { return anchor_; }

  // The page lives in the tooltip's own window.
  HWND GetHwnd() const override { return m_hWnd; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDocumentComplete(UINT uid) override;

 private:
  void ColourByEngineState();

  ZmAppContext& context_;
  POINT anchor_{};
};
