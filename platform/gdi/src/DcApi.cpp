// Making and releasing contexts, and their state.

#include <algorithm>

#include "DeviceContext.h"
#include "WindowSurfaces.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"
#include "gdi/ScreenLogicalPixels.h"
#include "win32/MessageQueue.h"
#include "win32/PaintRequests.h"
#include "win32/Window.h"
#include "win32/WindowBars.h"

using gdi::DeviceContext;
using gdi::FindDc;

namespace {

// Creates and releases device contexts, answers questions about them and changes their drawing
// state. GetDC, GetWindowDC and BeginPaint reach a window's surface through WindowDc, which clips
// the new context and publishes it here as a handle. Later calls find the context again by that
// handle, and the setters work on its shared DcState, so a change lasts until it is replaced or
// RestoreDC brings back a saved state. A handle stays in the object table until ReleaseDC,
// EndPaint or DeleteDC removes it.
HDC PublishDc(std::shared_ptr<DeviceContext> dc) { return gdi::Publish<HDC>(std::move(dc)); }

// Rectangles that are apart or only touch give an all-zero result instead of an inverted one:
// spans 0..10 and 20..30 would otherwise yield left 20 and right 10.
RECT Intersection(const RECT& a, const RECT& b) {
  RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (result.right <= result.left || result.bottom <= result.top) {
    return RECT{};
  }
  return result;
}

// A context on the window's picture that draws inside `area` (the client area, or the whole window for its
// frame) and, when given, the area to paint.
HDC WindowDc(HWND window, const RECT& area, const RECT* paintArea) {
  std::shared_ptr<gdi::WindowSurface> surface = gdi::SurfaceForWindow(window);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Type::Window, window);
  // The area becomes the context's system clip, which SetViewportOrgEx and the other state setters
  // cannot widen.
  dc->SetWindowSurface(std::move(surface), paintArea ? Intersection(*paintArea, area) : area);
  return PublishDc(std::move(dc));
}

// The rectangle starts zeroed because the result of GetClientRect is not checked.
RECT ClientAreaOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// Runs a setter on the context's state and answers the previous value, or `failure` for a wrong handle.
template <class Value, class Member>
Value Exchange(HDC handle, Member member, Value value, Value failure) {
  auto dc = FindDc(handle);
  if (!dc) {
    return failure;
  }
  // Value is deduced from both `value` and `failure`, so callers must pass the same type for the
  // two; hence the unsigned suffix on the failure value of SetTextAlign.
  Value previous = dc->State().*member;
  dc->State().*member = value;
  return previous;
}

template <class Value, class Member>
Value Read(HDC handle, Member member, Value failure) {
  auto dc = FindDc(handle);
  return dc ? dc->State().*member : failure;
}

// Serves both origins; `member` selects which one. `previous` may be null, and is filled before
// the new origin is stored.
BOOL SetOrigin(HDC handle, POINT gdi::DcState::*member, int x, int y, POINT* previous) {
  auto dc = FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  if (previous != nullptr) {
    *previous = dc->State().*member;
  }
  dc->State().*member = POINT{x, y};
  return TRUE;
}

// A null `origin` is a failure here, whereas SetOrigin accepts a null `previous`.
BOOL GetOrigin(HDC handle, POINT gdi::DcState::*member, POINT* origin) {
  auto dc = FindDc(handle);
  if (!dc || origin == nullptr) {
    return FALSE;
  }
  *origin = dc->State().*member;
  return TRUE;
}

// Beginning the paint takes the window's pending request and has the background erased if that was
// asked for; ending it releases the context. Nothing else is drawn.
void PaintWithDefaults(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
}

// Whoever uses this layer paints windows through it, also those that leave WM_PAINT to the default.
[[maybe_unused]] const bool g_painterRegistered = [] {
  // Runs during static initialisation; the bool exists only to carry this call.
  win32::SetDefaultPainter(&PaintWithDefaults);
  return true;
}();

}  // namespace

// A null window or the desktop gets a screen context, which has no surface and an empty system
// clip. It can still answer queries and hold state.
HDC GetDC(HWND window) {
  if (window == nullptr || window == GetDesktopWindow()) {
    return PublishDc(std::make_shared<DeviceContext>(DeviceContext::Type::Screen, nullptr));
  }
  return WindowDc(window, ClientAreaOf(window), nullptr);
}

HDC GetWindowDC(HWND window) {
  RECT outer{};
  if (!GetWindowRect(window, &outer)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // GetWindowRect answers in screen coordinates, so only the size is kept: (100, 50, 500, 350)
  // becomes (0, 0, 400, 300).
  return WindowDc(window, RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top}, nullptr);
}

// Ignores the window argument and refuses memory contexts with 0; those end through DeleteDC.
int ReleaseDC(HWND, HDC handle) {
  auto dc = FindDc(handle);
  if (!dc || dc->ContextType() == DeviceContext::Type::Memory) {
    return 0;
  }
  gdi::ObjectTable::Instance().Remove(handle);
  return 1;
}

// The given handle is only checked, and null is accepted. None of its state is copied: the new
// memory context starts with the stock objects and the default bitmap.
HDC CreateCompatibleDC(HDC handle) {
  if (handle != nullptr && !FindDc(handle)) {
    return nullptr;
  }
  return PublishDc(std::make_shared<DeviceContext>(DeviceContext::Type::Memory, nullptr));
}

// Unlike ReleaseDC, makes no distinction between context types.
BOOL DeleteDC(HDC handle) {
  if (!FindDc(handle)) {
    return FALSE;
  }
  return gdi::ObjectTable::Instance().Remove(handle) ? TRUE : FALSE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  win32::PaintRequest request;
  // The null check comes first, so a call without a structure to fill never reaches
  // TakePaintRequest.
  if (paint == nullptr || !win32::TakePaintRequest(window, request)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  paint->rcPaint = request.update;
  // The window's own scroll bars are drawn with each paint, as the frame is at home.
  if (win32::HasWindowBars(window)) {
    // A wParam of 1 asks for the whole frame to be redrawn.
    SendMessageW(window, WM_NCPAINT, 1, 0);
  }
  // Clipped to the part of the update rectangle that lies in the client area, so painting cannot
  // spill outside it.
  paint->hdc = WindowDc(window, ClientAreaOf(window), &request.update);
  if (request.erase) {
    // The handler draws through the context passed in wParam, so the context has to exist before
    // this message. A zero answer means nothing was erased, and fErase then tells the caller to do
    // it.
    const LRESULT erased = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    paint->fErase = erased ? FALSE : TRUE;
  }
  return paint->hdc;
}

// Must follow each successful BeginPaint, or the context stays in the object table. The result of
// ReleaseDC is not passed on.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) {
    return FALSE;
  }
  ReleaseDC(window, paint->hdc);
  return TRUE;
}

// The handle is only validated; the answers describe the current display whatever the context's
// type. An unknown index gives 0, the same as a wrong handle.
int GetDeviceCaps(HDC handle, int index) {
  if (!FindDc(handle)) {
    return 0;
  }
  const win32::Display display = win32::CurrentDisplay();
  switch (index) {
    case LOGPIXELSX:
      return static_cast<int>(display.dpi);
    case LOGPIXELSY:
      return static_cast<int>(gdi::ScreenVerticalDpi());
    case HORZRES:
      return display.screenWidth;
    case VERTRES:
      return display.screenHeight;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // -1 is the usual answer for devices with more than 8 bits per pixel.
      return -1;
    default:
      return 0;
  }
}

// Memory and screen contexts are made without a window, so they answer null just as a wrong handle
// does.
HWND WindowFromDC(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->Window() : nullptr;
}

// The number returned is the depth of the saved stack, starting at 1, which leaves 0 free to mean
// failure.
int SaveDC(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC handle, int saved) {
  auto dc = FindDc(handle);
  return dc && dc->Restore(saved) ? TRUE : FALSE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &gdi::DcState::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &gdi::DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &gdi::DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &gdi::DcState::bkColor, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  return Exchange(dc, &gdi::DcState::dcBrushColor, color, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) { return Exchange(dc, &gdi::DcState::dcPenColor, color, CLR_INVALID); }

// A bad mode is refused before the handle is looked up and leaves the state alone. As 0 is not a
// valid mode, it cannot be mistaken for a previous one.
int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Exchange(dc, &gdi::DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &gdi::DcState::bkMode, 0); }
// Flags are stored unchecked, and since 0 is a valid alignment, failure is reported with all bits
// set.
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &gdi::DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC dc) { return Read(dc, &gdi::DcState::textAlign, 0xFFFFFFFFu); }

int SetROP2(HDC dc, int mode) {
  // Relies on the raster operation codes being consecutive, so two comparisons cover them all.
  if (mode < R2_BLACK || mode > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Exchange(dc, &gdi::DcState::rop2, mode, 0);
}
int GetROP2(HDC dc) { return Read(dc, &gdi::DcState::rop2, 0); }

int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Exchange(dc, &gdi::DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &gdi::DcState::stretchMode, 0); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetOrigin(dc, &gdi::DcState::viewportOrigin, x, y, previous);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) { return GetOrigin(dc, &gdi::DcState::viewportOrigin, origin); }

// Moves relative to the current origin: (10, 20) offset by (5, -5) becomes (15, 15), and
// `previous` receives (10, 20).
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* previous) {
  auto dc = FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  const POINT origin = dc->State().viewportOrigin;
  return SetViewportOrgEx(handle, origin.x + dx, origin.y + dy, previous);
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  return SetOrigin(dc, &gdi::DcState::windowOrigin, x, y, previous);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) { return GetOrigin(dc, &gdi::DcState::windowOrigin, origin); }

// Converts the points in place. A negative count is treated as zero and still succeeds, but
// `points` must not be null even then.
BOOL LPtoDP(HDC handle, POINT* points, int count) {
  auto dc = FindDc(handle);
  if (!dc || points == nullptr) {
    return FALSE;
  }
  std::for_each(points, points + std::max(count, 0), [&dc](POINT& point) { point = dc->ToDevice(point.x, point.y); });
  return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
  auto dc = FindDc(handle);
  if (!dc || points == nullptr) {
    return FALSE;
  }
  std::for_each(points, points + std::max(count, 0), [&dc](POINT& point) { point = dc->ToLogical(point.x, point.y); });
  return TRUE;
}
