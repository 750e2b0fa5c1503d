#include "window/HeadlessBackend.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ChildWindows.h"
#include "ShownPopups.h"
#include "crt/Utf.h"
#include "gdi/ImageSurfaces.h"
#include "gdi/WindowPictures.h"
#include "hlengine/Document.h"
#include "hlrender/Views.h"
#include "win32/Window.h"

namespace window {
namespace {

std::string TitleOf(HWND window) {
  char16_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return crt::Utf16ToUtf8(title);
}

bool HasVisibleChild(HWND window) {
  const std::vector<HWND> children = ChildrenTopFirst(window);
  return std::any_of(children.begin(), children.end(), [](HWND child) { return IsWindowVisible(child) != FALSE; });
}

// A grey face with a frame under whatever the window shows. A window that shows nothing else gets its title
// on it, so that a picture still says what it is; over a dialog's controls the title would only blot them.
void PaintPlainFace(cairo_t* cairo, HWND window, int width, int height) {
  cairo_set_source_rgb(cairo, 0.94, 0.94, 0.94);
  cairo_paint(cairo);
  cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
  cairo_set_line_width(cairo, 1);
  cairo_rectangle(cairo, 0.5, 0.5, width - 1, height - 1);
  cairo_stroke(cairo);
  if (HasVisibleChild(window)) {
    return;
  }
  cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, 12);
  cairo_set_source_rgb(cairo, 0.1, 0.1, 0.1);
  cairo_move_to(cairo, 6, 16);
  cairo_show_text(cairo, TitleOf(window).c_str());
}

// The window's own page covers it whole: its client area is the window, and its region cuts nothing out.
bool PageFillsWindow(HWND window, int width, int height) {
  RECT client;
  const RECT whole{0, 0, width, height};
  return hlengine::Document::FromWindow(window) && GetClientRect(window, &client) && client.left == 0 &&
         client.top == 0 && client.right == width && client.bottom == height && gdi::WindowRegionCovers(window, whole);
}

// The cairo context is at the window's client origin.
void PaintDocumentOf(cairo_t* cairo, HWND window) {
  hlengine::Document* document = hlengine::Document::FromWindow(window);
  RECT client;
  if (!document || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
    return;
  }
  hlrender::PageView& view = hlrender::ViewOf(*document);
  view.SetViewport(SIZE{client.right, client.bottom});
  view.Paint(cairo);
}

// The page's popups (menus, drop-down lists) stand above the window's children, as a popup window stands above
// every child window: the page is painted again where they are, over the children.
void PaintPopupsOver(cairo_t* cairo, HWND window) {
  hlengine::Document* document = hlengine::Document::FromWindow(window);
  const std::vector<RECT> popups = document ? ShownPopupRects(*document) : std::vector<RECT>();
  if (popups.empty()) {
    return;
  }
  cairo_save(cairo);
  for (const RECT& popup : popups) {
    cairo_rectangle(cairo, popup.left, popup.top, popup.right - popup.left, popup.bottom - popup.top);
  }
  cairo_clip(cairo);
  PaintDocumentOf(cairo, window);
  cairo_restore(cairo);
}

// The window's page, what it painted itself, then its visible children from the bottom of the z-order up and the
// page's popups over them, all cut by the window's region.
void PaintTree(cairo_t* cairo, HWND topLevel, HWND window) {
  POINT origin{};
  if (window != topLevel) {
    MapWindowPoints(window, topLevel, &origin, 1);
  }
  cairo_save(cairo);
  cairo_translate(cairo, origin.x, origin.y);
  gdi::ClipToWindowRegion(cairo, window);
  cairo_translate(cairo, -origin.x, -origin.y);
  cairo_save(cairo);
  cairo_translate(cairo, origin.x, origin.y);
  PaintDocumentOf(cairo, window);
  gdi::ComposeWindowPicture(cairo, window);
  cairo_restore(cairo);
  const std::vector<HWND> children = ChildrenTopFirst(window);
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (IsWindowVisible(*child)) {
      PaintTree(cairo, topLevel, *child);
    }
  }
  if (HasVisibleChild(window)) {
    cairo_save(cairo);
    cairo_translate(cairo, origin.x, origin.y);
    PaintPopupsOver(cairo, window);
    cairo_restore(cairo);
  }
  cairo_restore(cairo);
}

}  // namespace

HeadlessBackend& Headless() {
  static HeadlessBackend backend;
  return backend;
}

cairo_surface_t* HeadlessBackend::Paint(HWND topLevel) {
  DropClosedWindows();
  RECT rect;
  if (!GetWindowRect(topLevel, &rect)) {
    return nullptr;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    return nullptr;
  }
  cairo_surface_t* surface = SurfaceOfSize(topLevel, width, height);
  cairo_t* cairo = cairo_create(surface);
  // A page that fills the whole window paints every pixel opaque: the face under it would never show, and
  // nothing is left transparent.
  if (!PageFillsWindow(topLevel, width, height)) {
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_restore(cairo);
    gdi::ClipToWindowRegion(cairo, topLevel);
    PaintPlainFace(cairo, topLevel, width, height);
  }
  PaintTree(cairo, topLevel, topLevel);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  return surface;
}

cairo_surface_t* HeadlessBackend::Surface(HWND topLevel) const {
  const auto found = surfaces_.find(topLevel);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

cairo_surface_t* HeadlessBackend::SurfaceOfSize(HWND topLevel, int width, int height) {
  hlrender::Surface& surface = surfaces_[topLevel];
  if (!surface || cairo_image_surface_get_width(surface.get()) != width ||
      cairo_image_surface_get_height(surface.get()) != height) {
    surface.reset(gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height, gdi::SurfacePages::AllAtOnce));
  }
  return surface.get();
}

void HeadlessBackend::DropClosedWindows() {
  std::erase_if(surfaces_, [](const auto& entry) { return !IsWindow(entry.first); });
}

}  // namespace window
