/*
 * Wraps a GDI device context handle, with methods for its state, drawing and text. A CDC starts
 * empty and gets its handle by attaching an existing context or creating a compatible one, and
 * owned_ records whether it must delete that context. The derived classes instead tie a window's
 * context to a scope, so they are meant to live as local variables.
 */
#pragma once

// A device context object. The text and visibility operations are virtual so that a subclass can send them
// to a context of its own (an off-screen context, for one). CPaintDC, CClientDC and CWindowDC take and give
// back their window's context with their lifetime.

#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/Text.h"
#include "mfc/AfxTypes.h"
#include "mfc/CGdiObject.h"
#include "mfc/CString.h"

// A forward declaration is enough, as only pointers to CWnd appear here.
class CWnd;

class CDC {
 public:
  CDC() = default;
  // Deletes a context it made (CreateCompatibleDC); an attached one stays.
  virtual ~CDC();
  // Copying is ruled out because two objects holding one handle could both delete it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Null until a context is attached or created. It can be written directly, but doing so leaves
  // owned_ unchanged.
  HDC m_hDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  // The returned object may be a temporary wrapper that DeleteTempMap discards, so use it at once
  // and do not store it.
  static CDC* FromHandle(HDC dc);
  static void DeleteTempMap();
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  int SaveDC();
  // Takes the number SaveDC returned, which allows several saved states to be undone in one call.
  BOOL RestoreDC(int saved);
  int GetDeviceCaps(int index) const;

  // Each of these returns the object selected before. Keep it and select it back before deleting
  // the new one, since GDI objects should not be deleted while selected.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  CGdiObject* SelectStockObject(int index);
  int SelectClipRgn(CRgn* region);
  CFont* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  UINT SetTextAlign(UINT align);
  int SetROP2(int mode);
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  // The origin setters return the previous origin, so a caller can restore it afterwards.
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point);
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint SetWindowOrg(int x, int y);

  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int GetClipBox(LPRECT rect) const;

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point);
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int width, int height, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
  void DrawFocusRect(LPCRECT rect);
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  BOOL DrawIcon(int x, int y, HICON icon);
  // `meshes` is untyped because `mode` decides whether it points to rectangles or triangles.
  BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount, ULONG mode);

  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, DWORD rop);
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight, UINT transparent);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

  BOOL GetTextMetrics(TEXTMETRICW* metrics) const;
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;

  virtual BOOL PtVisible(int x, int y) const;
  virtual BOOL RectVisible(LPCRECT rect) const;
  virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
  // Not virtual, unlike the pointer form. A subclass that overrides only that form hides this one
  // for calls made through the subclass, unless it adds a using declaration.
  BOOL TextOut(int x, int y, const CString& text);
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx);
  virtual CSize TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabCount, const int* tabStops, int tabOrigin);
  // `rect` is writable because DT_CALCRECT stores the measured size in it instead of drawing.
  virtual int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  // `text` is writable because DT_MODIFYSTRING may put the shortened text back into the buffer.
  virtual int DrawTextEx(LPTSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
  // Only the text form: `data` is the text.
  virtual BOOL GrayString(CBrush* brush, void* outputProc, LPARAM data, int count, int x, int y, int width, int height);
  // No device here takes escapes: every escape answers 0 (not supported).
  virtual int Escape(int escape, int count, LPCSTR input, LPVOID output);

 private:
  // False by default, so a context that was merely attached is left to whoever made it.
  bool owned_ = false;
};

// For use while handling WM_PAINT: beginning the paint validates the update region, and ending it
// must follow on the same window.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 private:
  // Keeps the handle rather than the CWnd, so giving the context back does not need the window
  // object.
  HWND window_;
};

class CClientDC : public CDC {
 public:
  // A context obtained from a window has to be released to that same window, which is why its
  // handle is kept below.
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 private:
  HWND window_;
};

// There is no frame outside the client area here, so the window's context is its client context.
using CWindowDC = CClientDC;
