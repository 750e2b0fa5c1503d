#pragma once

// The framework's wrappers of drawing objects: each owns its handle and deletes it with itself.
// FromHandle gives temporary wrappers (they own nothing) for handles nobody wrapped, deleted at idle time.

#include "gdi/Gdi.h"
#include "gdi/Text.h"
#include "mfc/AfxTypes.h"

class CDC;

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, LPVOID buffer) const;
  BOOL CreateStockObject(int index);

  static CGdiObject* FromHandle(HGDIOBJ object);
  // Deletes the calling thread's temporary wrappers.
  static void DeleteTempMap();

 protected:
  // A temporary wrapper of the wanted class, made on first use.
  template <class T>
  static T* TemporaryOf(HGDIOBJ object);

 private:
  static CGdiObject* StoreTemporary(HGDIOBJ object, CGdiObject* made);
  static CGdiObject* FindTemporary(HGDIOBJ object);
};

template <class T>
T* CGdiObject::TemporaryOf(HGDIOBJ object) {
  if (object == nullptr) {
    return nullptr;
  }
  if (T* existing = dynamic_cast<T*>(FindTemporary(object))) {
    return existing;
  }
  auto* made = new T;
  made->m_hObject = object;
  return static_cast<T*>(StoreTemporary(object, made));
}

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN pen) { return TemporaryOf<CPen>(pen); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush) { return TemporaryOf<CBrush>(brush); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* font);
  // A size in tenths of a point, made for the context's vertical resolution (the screen's without one).
  BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONTW* font, CDC* dc = nullptr);
  int GetLogFont(LOGFONTW* font) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font) { return TemporaryOf<CFont>(font); }
};

class CBitmap : public CGdiObject {
 public:
  // From the resources AfxFindResourceHandle finds.
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCTSTR name);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  int GetBitmap(BITMAP* bitmap) const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap) { return TemporaryOf<CBitmap>(bitmap); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
  int CombineRgn(const CRgn* first, const CRgn* second, int mode);
  BOOL PtInRegion(int x, int y) const;
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN region) { return TemporaryOf<CRgn>(region); }
};
