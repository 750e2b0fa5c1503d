/*
 * Lets the engine's draw handlers paint on the same pixels as cairo while a page is drawn.
 * Background and content are sent as the elements are walked, and their result tells the caller
 * whether to draw that layer itself. Foregrounds wait in a list until FinishPage(), so the
 * elements they point to must live until then.
 */
#include "DrawEventSender.h"

#include <cmath>

#include "CairoContainer.h"
#include "DrawnElements.h"
#include "gdi/Gdi.h"
#include "gdi/WindowPictures.h"
#include "hlengine/DrawEvents.h"
#include "hlengine/Element.h"

namespace hlrender {
namespace {

RECT ToRect(const litehtml::position& box) { return RECT{box.left(), box.top(), box.right(), box.bottom()}; }

// The context's clip in document coordinates.
litehtml::position ClipOf(cairo_t* cairo) {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  cairo_clip_extents(cairo, &left, &top, &right, &bottom);
  // Rounds outward so that partly covered pixels stay inside: 10.4 to 20.2 becomes x 10 and width
  // 11.
  const int x = static_cast<int>(std::floor(left));
  const int y = static_cast<int>(std::floor(top));
  return litehtml::position(x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y);
}

}  // namespace

DrawEventSender::DrawEventSender(CairoContainer& container, cairo_t* cairo, HWND window)
    : container_(container), cairo_(cairo), window_(window) {
  container_.SetPainter(this);
}

DrawEventSender::~DrawEventSender() { container_.SetPainter(nullptr); }

bool DrawEventSender::DrawsItself(const litehtml::element& element) {
  const hlengine::Element* dom = DomOf(element);
  return dom && hlengine::DrawsItself(*dom);
}

bool DrawEventSender::Draw(const litehtml::element& element, unsigned layer, const litehtml::position& box) {
  return Send(element, layer, box, container_.Clipped(box));
}

void DrawEventSender::DrawAfterPage(const litehtml::element& element, unsigned layer, const litehtml::position& box) {
  // The visible part is taken now, while the overflow clips of the element's ancestors are still
  // in force.
  waiting_.push_back(Waiting{&element, layer, box, container_.Clipped(box)});
}

void DrawEventSender::FinishPage() {
  // Moving the list out leaves waiting_ empty, so a second call sends nothing again.
  const std::vector<Waiting> waiting = std::move(waiting_);
  for (const Waiting& layer : waiting) {
    Send(*layer.element, layer.layer, layer.box, layer.visible);
  }
}

// The handlers draw straight onto the picture's pixels, between cairo's own drawing; only image surfaces
// have pixels to draw on.
bool DrawEventSender::Send(const litehtml::element& element, unsigned layer, const litehtml::position& box,
                           const litehtml::position& visible) {
  hlengine::Element* dom = DomOf(element);
  cairo_surface_t* picture = cairo_get_group_target(cairo_);
  if (!dom || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) {
    return false;
  }
  const litehtml::position shown = Overlap(visible, ClipOf(cairo_));
  double originX = 0;
  double originY = 0;
  // Where the document's origin falls on the picture: with a translation of (5, -100), document
  // point (20, 130) lands on pixel (25, 30).
  cairo_user_to_device(cairo_, &originX, &originY);
  const POINT origin{static_cast<LONG>(std::lround(originX)), static_cast<LONG>(std::lround(originY))};
  const RECT clip{shown.left() + origin.x, shown.top() + origin.y, shown.right() + origin.x, shown.bottom() + origin.y};
  // Cairo must finish its pending drawing before others write the pixels, and be told afterwards
  // that they changed, or it may use stale contents.
  cairo_surface_flush(picture);
  const HDC hdc = gdi::CreatePictureDC(window_, picture, origin, clip);
  const bool drawn = hlengine::SendDrawEvent(*dom, layer, hdc, ToRect(box));
  ReleaseDC(window_, hdc);
  cairo_surface_mark_dirty(picture);
  return drawn;
}

}  // namespace hlrender
