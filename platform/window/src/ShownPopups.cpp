/*
 * Finds a page's open popups by walking its element tree for the popup state and asking the page's
 * view for their boxes. Nothing is kept between calls, so each answer follows the page's current
 * state.
 */
#include "ShownPopups.h"

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlrender/Views.h"
#include "win32/Window.h"

namespace window {
namespace {

void CollectPopups(hlengine::Element& element, hlrender::PageView& view, std::vector<RECT>& found) {
  if (element.State() & hlengine::kStatePopup) {
    // An element in the popup state but without boxes adds nothing.
    if (const auto boxes = view.Boxes(element)) {
      found.push_back(boxes->border);
    }
  }
  // The walk goes on below a popup too, so nested popups are found, after the one that holds them.
  for (hlengine::Element* child : element.Children()) {
    CollectPopups(*child, view, found);
  }
}

}  // namespace

std::vector<RECT> ShownPopupRects(hlengine::Document& document) {
  std::vector<RECT> found;
  if (hlengine::Element* root = document.Root()) {
    CollectPopups(*root, hlrender::ViewOf(document), found);
  }
  return found;
}

bool InShownPopup(HWND window, POINT screen) {
  hlengine::Document* document = hlengine::Document::FromWindow(window);
  if (!document) {
    return false;
  }
  POINT client = screen;
  ScreenToClient(window, &client);
  for (const RECT& popup : ShownPopupRects(*document)) {
    if (client.x >= popup.left && client.x < popup.right && client.y >= popup.top && client.y < popup.bottom) {
      return true;
    }
  }
  return false;
}

}  // namespace window
