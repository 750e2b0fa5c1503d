#pragma once

#include <optional>

#include <cairo.h>

#include "crt/WinTypes.h"
#include "hlengine/GeometryProvider.h"
#include "hlrender/CairoSurface.h"

namespace hlengine {
class Element;
class ResourceLoader;
}  // namespace hlengine

namespace hlrender {

// The four boxes of an element, in document coordinates (the root's border box starts at 0,0).
struct ElementBoxes {
  RECT content;
  RECT padding;
  RECT border;
  RECT margin;
};

// What an element with overflow shows of its content: the visible part of its padding box, the size
// of everything inside it and how far it is scrolled.
struct ScrollArea {
  RECT view;
  SIZE content;
  POINT position;
};

// One document as the renderer sees it. Implementations keep their own model of the page and bring it
// up to date on demand, only after the document changed; nothing of the renderer shows through here.
class PageView {
 public:
  virtual ~PageView() = default;

  // The area the document is laid out in (a window's client area).
  virtual void SetViewport(SIZE size) = 0;
  virtual SIZE Viewport() const = 0;
  // Where linked images come from; the document's own loader is not reachable from here.
  virtual void SetResourceLoader(hlengine::ResourceLoader* loader) = 0;

  // Size of the whole laid-out page at the viewport width.
  virtual SIZE ContentSize() = 0;
  // The narrowest width at which nothing sticks out, and the height the page needs at a width.
  virtual int MinWidth() = 0;
  virtual int MinHeight(int width) = 0;

  virtual std::optional<ElementBoxes> Boxes(hlengine::Element& element) = 0;
  // Nothing for an element that is not shown.
  virtual std::optional<hlengine::IntrinsicWidths> Widths(hlengine::Element& element) = 0;
  // The height the element takes laid out on its own at a width; nothing for an element that is not shown.
  virtual std::optional<int> Height(hlengine::Element& element, int width) = 0;
  // The deepest element under a point of the document, or null.
  virtual hlengine::Element* ElementAt(POINT point) = 0;
  // False for elements that are not shown (display none, hidden, outside the mirror).
  virtual bool IsVisible(hlengine::Element& element) = 0;

  virtual std::optional<ScrollArea> Scrolling(hlengine::Element& element) = 0;
  virtual bool ScrollTo(hlengine::Element& element, POINT position) = 0;
  // Scrolls every scrolling ancestor so that the element shows; with toTop its top at the view's top.
  virtual bool ScrollIntoView(hlengine::Element& element, bool toTop) = 0;

  // Draws the page at the viewport size; the cairo origin is the document's top left corner.
  virtual void Paint(cairo_t* cairo) = 0;
  // The page drawn at the viewport size, handed over instead of copied: the next paint starts a picture of
  // its own. Null while the page is being drawn.
  virtual Surface TakePicture() = 0;
  // How many times the page was rebuilt from the document; for tests and measurements.
  virtual unsigned Rebuilds() const = 0;
};

}  // namespace hlrender
