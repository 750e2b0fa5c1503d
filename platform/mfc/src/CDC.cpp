/*
 * Wraps GDI device contexts: most methods pass their arguments with m_hDC to the GDI function of
 * the same name. What needs care is ownership. A context made by CreateCompatibleDC is owned and
 * deleted with its object, while one taken by Attach is only borrowed. CPaintDC and CClientDC
 * build on Attach and give their context back in their destructors, and FromHandle hands out
 * per-thread temporary wrappers that live until DeleteTempMap.
 */
#include "mfc/CDC.h"

#include <map>
#include <memory>

#include "mfc/CWnd.h"

namespace {

// Owns the temporary wrappers, one for each handle; thread_local, so no lock is needed.
thread_local std::map<HDC, std::unique_ptr<CDC>> t_temporary;

// Lets callers pass a null object, which becomes a null handle.
HGDIOBJ HandleOf(const CGdiObject* object) { return object != nullptr ? object->m_hObject : nullptr; }

}  // namespace

CDC::~CDC() {
  if (owned_) {
    DeleteDC();
  }
}

// Repeated calls with one handle return the same wrapper until DeleteTempMap; the pointer must not
// be kept beyond that.
CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) {
    return nullptr;
  }
  // Indexing adds an empty slot for a handle not seen before, which is then filled.
  auto& temporary = t_temporary[dc];
  if (!temporary) {
    temporary = std::make_unique<CDC>();
    temporary->m_hDC = dc;
  }
  return temporary.get();
}

void CDC::DeleteTempMap() {
  for (auto& [dc, wrapper] : t_temporary) {
    // With the handle cleared, the wrapper's destructor has no context to delete; the contexts
    // belong to others.
    wrapper->m_hDC = nullptr;
  }
  t_temporary.clear();
}

// Refuses a null handle, and refuses to replace a context already held, which would otherwise be
// lost.
BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr || m_hDC != nullptr) {
    return FALSE;
  }
  m_hDC = dc;
  owned_ = false;
  return TRUE;
}

// Hands the context to the caller, who must now release it; the destructor will leave it alone.
HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  owned_ = false;
  return dc;
}

// A null argument makes a memory context that fits the screen. Fails when this object already
// holds a context.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC != nullptr) {
    return FALSE;
  }
  m_hDC = ::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr);
  // Ownership is taken only on success, so a failed call leaves the object empty and ready for
  // another try.
  owned_ = m_hDC != nullptr;
  return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) {
    return FALSE;
  }
  owned_ = false;
  // Detach empties the object before the context goes, so the destructor cannot delete it a second
  // time.
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or a negative one that counts back: -1 restores the latest
// saved state.
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

// Like the other overloads, returns a wrapper for the object selected before, so that the caller
// can select it again before deleting its own.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, HandleOf(font))));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(bitmap))));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, HandleOf(object)));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
// A null region removes the clipping region.
int CDC::SelectClipRgn(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr);
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }

// Returns the origin in force before the call, for putting it back later; (0, 0) if the call fails
// without writing it.
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
CPoint CDC::GetViewportOrg() const {
  POINT origin{};
  ::GetViewportOrgEx(m_hDC, &origin);
  return origin;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous{};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
  return previous;
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  ::SetWindowOrgEx(m_hDC, x, y, &previous);
  return previous;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

// As at home: an opaque ExtTextOut without text, in the given colour.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  // ETO_OPAQUE fills with the background colour, so that colour is swapped in for the call and put
  // back after it.
  const COLORREF previous = ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, previous);
}
void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
  // Takes a size where the other overload takes edges: x = 10 and width = 5 give left 10 and right
  // 15.
  const RECT rect{x, y, x + width, y + height};
  FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}
// Draws a frame one unit thick from four filled strips. The top and left strips stop one short,
// which leaves the top right and bottom left corners to bottomRight.
void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, width - 1, 1, topLeft);
  FillSolidRect(x, y, 1, height - 1, topLeft);
  // The negative width runs back from the outer edge: with x = 10 and width = 5 it spans 15 to 14,
  // the last column inside the rectangle. The next line does the same for the bottom row.
  FillSolidRect(x + width, y, -1, height, bottomRight);
  FillSolidRect(x, y + height, width, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount, ULONG mode) {
  return ::GradientFill(m_hDC, vertices, vertexCount, meshes, meshCount, mode);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
  // A null source is passed on as a null handle, which suits raster operations that read no
  // source.
  return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
                      sourceHeight, rop);
}
BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                         int sourceHeight, UINT transparent) {
  return ::TransparentBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
                          sourceHeight, transparent);
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
// The size starts at zero, so a failed measurement yields (0, 0).
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE size{};
  ::GetTextExtentPoint32W(m_hDC, text, count, &size);
  return CSize(size.cx, size.cy);
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }
BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx) {
  return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
}
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabCount, const int* tabStops, int tabOrigin) {
  const LONG extent = ::TabbedTextOutW(m_hDC, x, y, text, count, tabCount, tabStops, tabOrigin);
  // The call packs both measures into one number: 0x00100040 is 64 wide and 16 high.
  return CSize(LOWORD(static_cast<DWORD>(extent)), HIWORD(static_cast<DWORD>(extent)));
}
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextW(m_hDC, text, count, rect, format);
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text, text.GetLength(), rect, format);
}
int CDC::DrawTextEx(LPTSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return ::DrawTextExW(m_hDC, text, count, rect, format, params);
}
BOOL CDC::GrayString(CBrush* brush, void* outputProc, LPARAM data, int count, int x, int y, int width, int height) {
  return ::GrayStringW(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, outputProc, data, count, x, y, width,
                       height);
}
int CDC::Escape(int, int, LPCSTR, LPVOID) { return 0; }

// Keeps the window handle itself, so that EndPaint gets the same window as BeginPaint even if the
// CWnd is detached in between. Attach marks the context as borrowed.
CPaintDC::CPaintDC(CWnd* window) : window_(window->m_hWnd) { Attach(::BeginPaint(window_, &m_ps)); }

CPaintDC::~CPaintDC() {
  // Empties the base object first, as the context belongs to the BeginPaint and EndPaint pair and
  // must not reach DeleteDC.
  Detach();
  ::EndPaint(window_, &m_ps);
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* window) : window_(window ? window->m_hWnd : nullptr) { Attach(::GetDC(window_)); }

// A context from GetDC must be released, not deleted; Detach supplies the handle and leaves the
// base destructor nothing to do.
CClientDC::~CClientDC() { ::ReleaseDC(window_, Detach()); }
