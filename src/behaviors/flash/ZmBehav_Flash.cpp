/*
 * Answers size events by moving the window object attached to an element onto that element's
 * content box.
 */
#include "behaviors/flash/ZmBehav_Flash.h"

#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"
#include "mfc/CWnd.h"

namespace {

constexpr UINT kSizeEvents = HANDLE_SIZE;

}  // namespace

ZmBehav_Flash::ZmBehav_Flash() : ZmBehav("ZmBehav_Flash", kSizeEvents) {}

void ZmBehav_Flash::handle_size(HELEMENT element) {
  RECT box{};
  if (HTMLayoutGetElementLocation(element, &box, VIEW_RELATIVE | CONTENT_BOX) != HLDOM_OK) {
    return;
  }
  // Presence counts, not the value: lock_resize="false" locks too.
  if (htmlayout::dom::element(element).get_attribute("lock_resize") != nullptr) {
    return;
  }
  auto* window = static_cast<CWnd*>(GetElementObject(element));
  // The object may have no native window yet, or one already destroyed.
  if (window != nullptr && window->GetSafeHwnd() != nullptr && IsWindow(window->GetSafeHwnd())) {
    window->MoveWindow(box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
  }
}
