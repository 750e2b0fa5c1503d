/*
 * Hands out the geometry provider in force and supplies a simple one that stacks shown elements in
 * full-width rows. Both box queries first bring the box map up to date with the document's style
 * epoch, then read it: one looks up an element, the other walks down from the root. A registered
 * provider serves every thread, while without one each thread keeps a box model of its own.
 */
#include "BoxModel.h"

#include <utility>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "win32/Window.h"

namespace hlengine {
namespace {

GeometryProvider*& Registered() {
  static GeometryProvider* provider = nullptr;
  return provider;
}

bool Shown(Element& element) { return element.Computed().display != Display::kNone; }

// Right and bottom edges lie outside, so stacked rows never share a point: y = 20 belongs to the
// second row, not the first.
bool Contains(const RECT& box, POINT point) {
  return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

}  // namespace

// Returns the provider registered before, so the caller can put it back; null brings the box model
// back.
GeometryProvider* SetGeometryProvider(GeometryProvider* provider) { return std::exchange(Registered(), provider); }

GeometryProvider& Geometry() {
  static thread_local BoxModel boxModel;
  GeometryProvider* provider = Registered();
  return provider ? *provider : boxModel;
}

std::optional<RECT> BoxModel::BorderBox(Element& element) {
  Document* document = element.OwnerDocument();
  if (!document) {
    return std::nullopt;
  }
  LayOut(*document);
  const auto found = boxes_.find(&element);
  if (found == boxes_.end()) {
    return std::nullopt;
  }
  return found->second;
}

Element* BoxModel::ElementAt(Document& document, POINT point) {
  LayOut(document);
  Element* at = nullptr;
  for (Element* candidate = document.Root(); candidate;) {
    const auto box = boxes_.find(candidate);
    if (box == boxes_.end() || !Contains(box->second, point)) {
      break;
    }
    at = candidate;
    Element* deeper = nullptr;
    for (Element* child : candidate->Children()) {
      const auto childBox = boxes_.find(child);
      if (childBox != boxes_.end() && Contains(childBox->second, point)) {
        deeper = child;
      }
    }
    candidate = deeper;
  }
  return at;
}

void BoxModel::LayOut(Document& document) {
  const uint64_t epoch = document.StyleEpoch();
  if (epochs_[&document] == epoch) {
    return;
  }
  // Boxes of one document are kept at a time, so switching to another document lays out afresh.
  epochs_.clear();
  boxes_.clear();
  LONG width = kDefaultWidth;
  RECT client;
  if (document.Window() && GetClientRect(document.Window(), &client) && client.right > 0) {
    width = client.right;
  }
  if (document.Root() && Shown(*document.Root())) {
    Place(*document.Root(), 0, width);
  }
  epochs_[&document] = epoch;
}

LONG BoxModel::Place(Element& element, LONG top, LONG width) {
  LONG height = 0;
  for (Element* child : element.Children()) {
    if (Shown(*child)) {
      height += Place(*child, top + height, width);
    }
  }
  // An element with no shown children still takes one line: two such children in a parent at top
  // 40 get 40 to 60 and 60 to 80, and the parent 40 to 80.
  if (height == 0) {
    height = kLineHeight;
  }
  boxes_[&element] = RECT{0, top, width, top + height};
  return height;
}

}  // namespace hlengine
