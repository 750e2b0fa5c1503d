/*
 * Holds what a context draws on, its current state and the stack of saved states. Drawing is
 * bracketed by BeginDrawing and EndDrawing, which keep cairo, the pixels and a bitmap's DIB bits
 * in step. Bitmap changes go through SelectBitmap, because the selection count and the system clip
 * must change along with the pointer.
 */
#include "DeviceContext.h"

#include "StockObjects.h"
#include "WindowSurfaces.h"

namespace gdi {

// Window and screen contexts start with an empty system clip; only SetWindowSurface gives them an
// area to draw in.
DeviceContext::DeviceContext(Type type, HWND window) : Object(kKind), type_(type), window_(window) {
  state_.pen = StockPen(BLACK_PEN);
  state_.brush = StockBrush(WHITE_BRUSH);
  state_.font = StockFont(SYSTEM_FONT);
  if (type_ == Type::Memory) {
    SelectBitmap(DefaultBitmap());
  }
}

// Only the currently selected bitmap is counted; saved states keep their bitmaps alive without
// counting them.
DeviceContext::~DeviceContext() {
  if (state_.bitmap) {
    --state_.bitmap->selectedCount;
  }
}

int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

// A positive number names a saved state, a negative one counts back from the latest.
bool DeviceContext::Restore(int saved) {
  const int count = static_cast<int>(saved_.size());
  // With three states saved, 1 gives index 0, the oldest, and -1 gives index 2, the latest.
  const int index = saved < 0 ? count + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= count) {
    return false;
  }
  // Copied out first, because the resize destroys this entry along with all later ones.
  DcState restored = saved_[static_cast<size_t>(index)];
  saved_.resize(static_cast<size_t>(index));
  // Has to run while state_ still names the old bitmap, so that its count is lowered and the
  // restored one's raised.
  if (restored.bitmap != state_.bitmap) {
    SelectBitmap(restored.bitmap);
  }
  restored.bitmap = state_.bitmap;
  state_ = std::move(restored);
  return true;
}

cairo_surface_t* DeviceContext::Surface() const {
  if (type_ == Type::Memory) {
    return state_.bitmap ? state_.bitmap->Surface() : nullptr;
  }
  return windowSurface_ ? windowSurface_->Surface() : nullptr;
}

void DeviceContext::BeginDrawing() {
  // DIB bits come in before drawing starts, so changes made to them directly are not missed.
  if (state_.bitmap) {
    state_.bitmap->ImportDibBits();
  }
  if (cairo_surface_t* surface = Surface()) {
    cairo_surface_flush(surface);
  }
}

// Cairo may still hold drawing of its own back; it goes out before the direct writes are announced.
void DeviceContext::EndDrawing() {
  if (cairo_surface_t* surface = Surface()) {
    cairo_surface_flush(surface);
    cairo_surface_mark_dirty(surface);
  }
  // Exported last, when the flushed drawing has reached the pixels.
  if (state_.bitmap) {
    state_.bitmap->ExportDibBits();
  }
}

void DeviceContext::SetWindowSurface(std::shared_ptr<WindowSurface> surface, const RECT& paintArea) {
  windowSurface_ = std::move(surface);
  systemClip_ = paintArea;
}

void DeviceContext::SelectBitmap(std::shared_ptr<Bitmap> bitmap) {
  // Lowering the old count before raising the new one leaves the count unchanged when the same
  // bitmap is selected again.
  if (state_.bitmap) {
    --state_.bitmap->selectedCount;
  }
  state_.bitmap = std::move(bitmap);
  if (state_.bitmap) {
    ++state_.bitmap->selectedCount;
    systemClip_ = RECT{0, 0, state_.bitmap->Width(), state_.bitmap->Height()};
  }
}

POINT DeviceContext::ToDevice(int x, int y) const {
  // With window origin (10, 0) and viewport origin (100, 50), logical (15, 5) becomes device (105,
  // 55). ToLogical reverses this exactly.
  return POINT{x - state_.windowOrigin.x + state_.viewportOrigin.x,
               y - state_.windowOrigin.y + state_.viewportOrigin.y};
}

POINT DeviceContext::ToLogical(int x, int y) const {
  return POINT{x - state_.viewportOrigin.x + state_.windowOrigin.x,
               y - state_.viewportOrigin.y + state_.windowOrigin.y};
}

RECT DeviceContext::ToDevice(const RECT& rect) const {
  const POINT topLeft = ToDevice(rect.left, rect.top);
  const POINT bottomRight = ToDevice(rect.right, rect.bottom);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

Region DeviceContext::Visible() const {
  Region visible = Region::FromRect(systemClip_);
  // Both regions are in device coordinates already, so moving an origin later does not move the
  // clip.
  if (state_.clip) {
    visible = Region::Combine(visible, *state_.clip, Region::Operation::And);
  }
  return visible;
}

std::shared_ptr<DeviceContext> FindDc(HDC dc) { return Lookup<DeviceContext>(dc); }

}  // namespace gdi
