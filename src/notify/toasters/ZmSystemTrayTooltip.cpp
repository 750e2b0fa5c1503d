#include "notify/toasters/ZmSystemTrayTooltip.h"

#include <optional>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "mfc/CWinApp.h"
#include "notify/core/FindIconButtonRect.h"
#include "notify/core/ToasterGeometry.h"
#include "notify/core/TrayTooltipPlacement.h"
#include "shell/Taskbar.h"
#include "win32/Display.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

bool RegisterTooltipClass() {
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  windowClass.lpszClassName = kTrayTooltipWindowClass;
  RegisterClassExW(&windowClass);
  return true;
}

void RegisterTooltipClassOnce() {
  // Once per process: a second registration of the class would fail.
  [[maybe_unused]] static const bool registered = RegisterTooltipClass();
}

POINT CentreOf(const RECT& rect) {
  return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

int32_t EdgeOf(UINT appBarEdge) {
  switch (appBarEdge) {
    case ABE_LEFT:
      return kTaskbarLeft;
    case ABE_TOP:
      return kTaskbarTop;
    case ABE_RIGHT:
      return kTaskbarRight;
    default:
      return kTaskbarBottom;
  }
}

// The side the shell's taskbar takes; without a taskbar the one the place of the icon at the anchor tells (the
// anchor is its centre when it was found), else the bottom.
int32_t TaskbarEdge(POINT anchor) {
  APPBARDATA data;
  data.hWnd = FindWindowW(u"Shell_TrayWnd", nullptr);
  if (data.hWnd != nullptr && SHAppBarMessage(ABM_GETTASKBARPOS, &data) != 0) {
    return EdgeOf(data.uEdge);
  }
  if (const std::optional<RECT> icon = FindIconButtonRect(anchor)) {
    const win32::Display display = win32::CurrentDisplay();
    return EdgeNearestTo(*icon, display.screenWidth, display.screenHeight);
  }
  return kTaskbarBottom;
}

// The body's widest layout and its height at that width.
SIZE MeasuredSize(const htmlayout::dom::element& body) {
  INT minimum = 0;
  INT maximum = 0;
  INT height = 0;
  HTMLayoutGetElementIntrinsicWidths(body, &minimum, &maximum);
  HTMLayoutGetElementIntrinsicHeight(body, maximum, &height);
  return {maximum, height};
}

}  // namespace

ZmSystemTrayTooltip::~ZmSystemTrayTooltip() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

bool ZmSystemTrayTooltip::ShowAt(POINT point) {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
  anchor_ = point;
  RegisterTooltipClassOnce();
  if (!CreateEx(kTrayTooltipExStyle, kTrayTooltipWindowClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr)) {
    return false;
  }
  if (const std::optional<RECT> button = FindIconButtonRect(point)) {
    anchor_ = CentreOf(*button);
  }
  if (AttachHtml(kTrayTooltipPage, nullptr, false, nullptr) != ERROR_SUCCESS) {
    // Without its page the window would stand unseen until the tray closes it.
    DestroyWindow();
    return false;
  }
  ShowWindow(SW_SHOW);
  return true;
}

LRESULT ZmSystemTrayTooltip::OnDocumentComplete(UINT uid) {
  const htmlayout::dom::element root = htmlayout::dom::element::element_by_uid(m_hWnd, uid);
  // A frame's document completing says nothing about the tooltip's own page.
  if (!root.is_valid() || root.parent().is_valid()) {
    return ZmHtm_Base::OnDocumentComplete(uid);
  }
  ZmHtm_Base::OnDocumentComplete(uid);
  ColourByEngineState();
  Position();
  return 0;
}

void ZmSystemTrayTooltip::ColourByEngineState() {
  // A status that cannot be read stays zeroed, which shows red.
  BYTE record[kStatusRecordSize] = {};
  if (IZemroCore* core = context_.Core()) {
    core->GetStatus(record, kStatusRecordSize);
  }
  htmlayout::dom::element body = FindFirstMatchingDeep(GetRootElement(), u"body");
  const char16_t* colour = TrayTooltipStateColour(record);
  if (body.is_valid() && colour != nullptr) {
    body.set_attribute("state", colour);
  }
}

void ZmSystemTrayTooltip::Position() {
  htmlayout::dom::element root = GetRootElement();
  htmlayout::dom::element body = FindFirstMatchingDeep(root, u"body");
  if (!body.is_valid() || m_hWnd == nullptr) {
    return;
  }
  root.update(true);
  const SIZE size = MeasuredSize(body);
  const TrayTooltipPlacement placement = PlaceTrayTooltip(TaskbarEdge(anchor_), anchor_, size.cx, size.cy);
  body.set_attribute("position", placement.position);
  const RECT inside = ClampToWorkArea(placement.rect, CurrentWorkArea());
  MoveWindow(&inside, TRUE);
  Invalidate();
}

LRESULT ZmSystemTrayTooltip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  if (handled) {
    return answer;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
