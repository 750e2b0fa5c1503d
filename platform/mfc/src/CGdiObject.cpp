/*
 * Holds GDI handles in objects that delete them. The create functions pass each new handle to
 * Attach, and DeleteObject or the destructor frees it. Temporary wrappers differ: they sit in a
 * per-thread map and borrow their handles, so m_hObject is cleared before such a wrapper is
 * destroyed. DeleteTempMap discards them all, so a pointer to one must not be kept beyond that
 * call.
 */
#include "mfc/CGdiObject.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "modules/Modules.h"
#include "win32/MulDiv.h"

namespace {

thread_local std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> t_temporary;

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // A handle already held is not replaced; call DeleteObject or Detach before creating again.
  if (object == nullptr || m_hObject != nullptr) {
    return FALSE;
  }
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) {
    return FALSE;
  }
  // Detach clears the member first, so a later call or the destructor finds nothing to delete.
  return ::DeleteObject(Detach());
}

// Returns the number of bytes stored, or zero on failure.
int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object); }

CGdiObject* CGdiObject::FindTemporary(HGDIOBJ object) {
  const auto found = t_temporary.find(object);
  return found == t_temporary.end() ? nullptr : found->second.get();
}

CGdiObject* CGdiObject::StoreTemporary(HGDIOBJ object, CGdiObject* made) {
  auto& slot = t_temporary[object];
  // The old wrapper borrows the same handle as the new one, and its destructor would delete that
  // handle if it were not cleared.
  if (slot) {
    slot->m_hObject = nullptr;
  }
  slot.reset(made);
  return made;
}

void CGdiObject::DeleteTempMap() {
  // Clearing the map alone would run the destructors and delete handles that belong to others.
  for (auto& [object, wrapper] : t_temporary) {
    wrapper->m_hObject = nullptr;
  }
  t_temporary.clear();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
  return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                               static_cast<DWORD>(styleCount), styles));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
  LOGFONTW font;
  font.lfCharSet = DEFAULT_CHARSET;
  // The height is in tenths of a point here; CreatePointFontIndirect converts it to pixels.
  font.lfHeight = pointSize;
  if (faceName != nullptr) {
    std::u16string_view(faceName).substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
  }
  return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC* dc) {
  if (font == nullptr) {
    return FALSE;
  }
  // Without a device context the screen's is borrowed for its resolution, and released below.
  HDC context = dc != nullptr ? dc->m_hDC : ::GetDC(nullptr);
  LOGFONTW sized = *font;
  // There are 720 tenths of a point to an inch, so 120 (12 points) at 96 pixels per inch gives 96
  // * 120 / 720 = 16, stored as -16. A negative height selects by character height, not cell
  // height.
  sized.lfHeight = -std::abs(MulDiv(::GetDeviceCaps(context, LOGPIXELSY), font->lfHeight, 720));
  if (dc == nullptr) {
    ::ReleaseDC(nullptr, context);
  }
  return CreateFontIndirect(&sized);
}

int CFont::GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(static_cast<WORD>(id))); }

BOOL CBitmap::LoadBitmap(LPCTSTR name) { return Attach(::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc != nullptr && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return Attach(::CreateRoundRectRgn(left, top, right, bottom, width, height));
}

// The result is written into the region this object already holds, so one must be created first,
// even an empty one. The return value is the kind of region produced, or ERROR.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
  return ::CombineRgn(*this, first ? static_cast<HRGN>(*first) : nullptr, second ? static_cast<HRGN>(*second) : nullptr,
                      mode);
}

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
