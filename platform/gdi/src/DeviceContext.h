#pragma once

// A device context: where it draws, its state and the states SaveDC kept.

#include <memory>
#include <optional>
#include <vector>

#include <cairo.h>

#include "GdiObjects.h"
#include "ObjectTable.h"
#include "Region.h"

namespace gdi {

class Font;
class WindowSurface;

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  POINT viewportOrigin;
  POINT windowOrigin;
  POINT position;
  // In device coordinates; none means no clipping of the caller's own.
  std::optional<Region> clip;
};

class DeviceContext : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Dc;
  enum class Type { Memory, Window, Screen };

  DeviceContext(Type type, HWND window);
  ~DeviceContext() override;

  Type ContextType() const { return type_; }
  HWND Window() const { return window_; }
  DcState& State() { return state_; }
  const DcState& State() const { return state_; }
  int Save();
  bool Restore(int saved);

  // The surface drawn on, null for the screen context; its DIB bits are imported on the way in.
  cairo_surface_t* Surface() const;
  void BeginDrawing();
  void EndDrawing();
  void SetWindowSurface(std::shared_ptr<WindowSurface> surface, const RECT& paintArea);
  // Selects a bitmap, keeping the system clip to its bounds.
  void SelectBitmap(std::shared_ptr<Bitmap> bitmap);

  POINT ToDevice(int x, int y) const;
  POINT ToLogical(int x, int y) const;
  RECT ToDevice(const RECT& rect) const;
  // What may be drawn on, in device coordinates: the system clip cut by the caller's clip.
  Region Visible() const;
  RECT SystemClip() const { return systemClip_; }

 private:
  Type type_;
  HWND window_;
  DcState state_;
  std::vector<DcState> saved_;
  std::shared_ptr<WindowSurface> windowSurface_;
  RECT systemClip_{};
};

// The context behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> FindDc(HDC dc);

// Keeps a context's target in step with its DIB bits around one drawing operation.
class DrawingScope {
 public:
  explicit DrawingScope(DeviceContext& dc) : dc_(dc) { dc_.BeginDrawing(); }
  ~DrawingScope() { dc_.EndDrawing(); }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  DeviceContext& dc_;
};

}  // namespace gdi
