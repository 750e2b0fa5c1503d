/*
 * Answers HTMLayout's geometry calls from the page view of a document. Calls that take an element
 * go through Lookup first, which turns a null handle, a deleted element or a document without a
 * view into a result code; calls that take a window find the document from it instead. For a
 * location, one part of the flags picks the box and another the origin subtracted from it.
 */
#include "hlrender/Geometry.h"

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlrender/Views.h"

namespace {

using hlengine::Element;

// A handle is the element's address, so it must still point at an Element: even IsPassive reads
// through it.
Element* ToElement(HELEMENT he) { return reinterpret_cast<Element*>(he); }
HELEMENT ToHandle(Element* element) { return reinterpret_cast<HELEMENT>(element); }

bool IsPassive(const Element& element) {
  // Deleting an element makes everything under it passive too, so the whole chain of parents is
  // checked.
  for (const Element* at = &element; at; at = at->Parent()) {
    if (at->IsDeleted()) {
      return true;
    }
  }
  return false;
}

hlrender::PageView* ViewOf(hlengine::Document* document) {
  return document ? &hlrender::WindowViewOf(*document) : nullptr;
}

// Checks the handle and finds the view; a result other than HLDOM_OK ends the call.
HLDOM_RESULT Lookup(HELEMENT he, hlrender::PageView*& view) {
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  if (IsPassive(*ToElement(he))) {
    return HLDOM_PASSIVE_HANDLE;
  }
  view = ViewOf(ToElement(he)->OwnerDocument());
  return view ? HLDOM_OK : HLDOM_OPERATION_FAILED;
}

RECT PickBox(const hlrender::ElementBoxes& boxes, UINT areas) {
  // These bits hold one value, not separate flags, so they are compared together. SCROLLABLE_AREA
  // gets the content box here, which HTMLayoutGetElementLocation replaces when the view reports a
  // scroll area.
  switch (areas & 0xF0) {
    case PADDING_BOX:
      return boxes.padding;
    case BORDER_BOX:
      return boxes.border;
    case MARGIN_BOX:
      return boxes.margin;
    default:
      return boxes.content;
  }
}

POINT OriginFor(hlrender::PageView& view, Element& element, const hlrender::ElementBoxes& boxes, UINT areas) {
  switch (areas & 0x0F) {
    // The origin is the content box's corner whichever box was asked for: with a border of 2 and a
    // padding of 5, the border box starts at -7, -7.
    case SELF_RELATIVE:
      return POINT{boxes.content.left, boxes.content.top};
    case CONTAINER_RELATIVE:
      if (Element* parent = element.Parent()) {
        if (const auto parentBoxes = view.Boxes(*parent)) {
          return POINT{parentBoxes->content.left, parentBoxes->content.top};
        }
      }
      // Without a parent, or with one that has no boxes, the coordinates stay as the view gave
      // them.
      return POINT{};
    default:
      return POINT{};
  }
}

}  // namespace

HLDOM_RESULT HTMLayoutGetElementLocation(HELEMENT he, RECT* p_location, UINT areas) {
  hlrender::PageView* view = nullptr;
  if (!p_location) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT result = Lookup(he, view); result != HLDOM_OK) {
    return result;
  }
  *p_location = RECT{};
  Element& element = *ToElement(he);
  const auto boxes = view->Boxes(element);
  if (!boxes) {
    // An element without boxes is no error: the caller gets the empty rectangle set above.
    return HLDOM_OK;
  }
  RECT box = PickBox(*boxes, areas);
  if ((areas & 0xF0) == SCROLLABLE_AREA) {
    if (const auto scrolling = view->Scrolling(element)) {
      box = scrolling->view;
    }
  }
  // Both edges move by the same amount, so the size is kept: a box from 30 to 80 in a parent whose
  // content starts at 10 becomes 20 to 70.
  const POINT origin = OriginFor(*view, element, *boxes, areas);
  *p_location = RECT{box.left - origin.x, box.top - origin.y, box.right - origin.x, box.bottom - origin.y};
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetScrollInfo(HELEMENT he, POINT* scrollPos, RECT* viewRect, SIZE* contentSize) {
  hlrender::PageView* view = nullptr;
  if (const HLDOM_RESULT result = Lookup(he, view); result != HLDOM_OK) {
    return result;
  }
  const auto area = view->Scrolling(*ToElement(he));
  if (!area) {
    return HLDOM_OPERATION_FAILED;
  }
  if (scrollPos) {
    *scrollPos = area->position;
  }
  if (viewRect) {
    *viewRect = area->view;
  }
  if (contentSize) {
    *contentSize = area->content;
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetScrollPos(HELEMENT he, POINT scrollPos, BOOL) {
  hlrender::PageView* view = nullptr;
  if (const HLDOM_RESULT result = Lookup(he, view); result != HLDOM_OK) {
    return result;
  }
  // LitehtmlView clamps a position out of range and still succeeds; it fails for an element that
  // has no scroller.
  return view->ScrollTo(*ToElement(he), scrollPos) ? HLDOM_OK : HLDOM_OPERATION_FAILED;
}

HLDOM_RESULT HTMLayoutScrollToView(HELEMENT he, UINT flags) {
  hlrender::PageView* view = nullptr;
  if (const HLDOM_RESULT result = Lookup(he, view); result != HLDOM_OK) {
    return result;
  }
  // For a view from 0 to 100 and an element from 120 to 150, LitehtmlView scrolls down by 50, or
  // by 120 with SCROLL_TO_TOP.
  return view->ScrollIntoView(*ToElement(he), (flags & SCROLL_TO_TOP) != 0) ? HLDOM_OK : HLDOM_OPERATION_FAILED;
}

HLDOM_RESULT HTMLayoutFindElement(HWND hwnd, POINT pt, HELEMENT* phe) {
  if (!phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlrender::PageView* view = ViewOf(hlengine::Document::FromWindow(hwnd));
  if (!view) {
    return HLDOM_INVALID_HWND;
  }
  *phe = ToHandle(view->ElementAt(pt));
  // A point that hits nothing succeeds as well, with a null handle.
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutIsElementVisible(HELEMENT he, BOOL* pVisible) {
  hlrender::PageView* view = nullptr;
  if (!pVisible) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT result = Lookup(he, view); result != HLDOM_OK) {
    return result;
  }
  *pVisible = view->IsVisible(*ToElement(he)) ? TRUE : FALSE;
  return HLDOM_OK;
}

UINT HTMLayoutGetMinWidth(HWND hwnd) {
  hlrender::PageView* view = ViewOf(hlengine::Document::FromWindow(hwnd));
  return view ? static_cast<UINT>(view->MinWidth()) : 0;
}

UINT HTMLayoutGetMinHeight(HWND hwnd, UINT width) {
  hlrender::PageView* view = ViewOf(hlengine::Document::FromWindow(hwnd));
  // LitehtmlView lays the page out at this width to answer, so a later call at another width lays
  // it out again.
  return view ? static_cast<UINT>(view->MinHeight(static_cast<int>(width))) : 0;
}
