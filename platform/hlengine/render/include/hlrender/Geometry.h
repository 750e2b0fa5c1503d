#pragma once

// The engine's published functions about geometry, hit-testing and scrolling, answered by the
// renderer. Coordinates are pixels; "root" is the document's top left corner, "view" the window's client
// area (the same while the window itself does not scroll).

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

// Which box and relative to what, for HTMLayoutGetElementLocation: one of each group, or-ed.
enum ELEMENT_AREAS : UINT {
  ROOT_RELATIVE = 0x01,
  SELF_RELATIVE = 0x02,       // the element's own content box starts at 0,0
  CONTAINER_RELATIVE = 0x03,  // the parent's content box starts at 0,0
  VIEW_RELATIVE = 0x04,
  CONTENT_BOX = 0x00,
  PADDING_BOX = 0x10,
  BORDER_BOX = 0x20,
  MARGIN_BOX = 0x30,
  SCROLLABLE_AREA = 0x60,  // the visible part of the padding box of a scrolling element
};

enum SCROLL_TO_VIEW_FLAGS : UINT {
  SCROLL_TO_TOP = 0x01,
  SCROLL_SMOOTH = 0x10,
};

HLDOM_RESULT HTMLayoutGetElementLocation(HELEMENT he, RECT* p_location, UINT areas);
// Scroll position, the scrolling element's view in root coordinates, and the size of its content.
HLDOM_RESULT HTMLayoutGetScrollInfo(HELEMENT he, POINT* scrollPos, RECT* viewRect, SIZE* contentSize);
HLDOM_RESULT HTMLayoutSetScrollPos(HELEMENT he, POINT scrollPos, BOOL smooth);
HLDOM_RESULT HTMLayoutScrollToView(HELEMENT he, UINT flags);
// The deepest element at a point of the window's client area.
HLDOM_RESULT HTMLayoutFindElement(HWND hwnd, POINT pt, HELEMENT* phe);
// Shown: in the rendered tree, not display none, not hidden, and neither is any ancestor.
HLDOM_RESULT HTMLayoutIsElementVisible(HELEMENT he, BOOL* pVisible);

// The narrowest width at which the page's content fits, and the height it then needs at a width.
UINT HTMLayoutGetMinWidth(HWND hwnd);
UINT HTMLayoutGetMinHeight(HWND hwnd, UINT width);
