/*
 * Sizes a list and opens its first item at the moment the behaviour is attached. It asks the
 * engine for each child's minimal width, fixes the list to the largest and marks the first item as
 * checked.
 */
#include "pages/ZmBehav_Accordion.h"

#include <algorithm>
#include <string>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/IntrinsicWidthsApi.h"

namespace {

// A width that cannot be read counts as 0, so that item does not affect the maximum.
int MinimalWidth(HELEMENT item) {
  INT minimal = 0;
  INT maximal = 0;
  return HTMLayoutGetElementIntrinsicWidths(item, &minimal, &maximal) == HLDOM_OK ? minimal : 0;
}

// The items may change under a behaviour's attach, so the count is read again after each one.
int WidestMinimalWidth(const htmlayout::dom::element& list) {
  int widest = 0;
  for (UINT index = 0; index < list.children_count(); ++index) {
    widest = std::max(widest, MinimalWidth(list.child(index)));
  }
  return widest;
}

}  // namespace

ZmBehav_Accordion::ZmBehav_Accordion() : ZmBehav("ZmBehav_Accordion", 0) {}

void ZmBehav_Accordion::attached(HELEMENT element) {
  htmlayout::dom::element list(element);
  // Children with minimal widths 80, 120 and 95 give "120 px"; a list without children gives "0
  // px".
  const std::u16string width = crt::Utf8ToUtf16(std::to_string(WidestMinimalWidth(list)) + " px");
  list.set_style_attribute("width", width.c_str());
  htmlayout::dom::element first = list.find_first("li:first-child");
  // An empty list has no first item, and nothing is opened.
  if (first.is_valid()) {
    first.set_state(STATE_CHECKED);
  }
}
