/*
 * Looks up the element's "behavior_instance" in a table of names and maker functions, and hands
 * the engine a new object from the matching row. The core's table is searched first and the
 * subsystems' table only when that gives nothing, so a subsystem row that repeats a core name is
 * never reached. Both tables go through the same lookup.
 */
#include "app/base/runtime/ZmBehav_Factory.h"

#include <memory>
#include <string_view>

#include "behaviors/ZmBehav_SlidingBoxes.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "hlengine/DomElement.h"

namespace {

// Every behaviour of the core pages may ask for one object per element.
constexpr PerElementBehavior kPerElementBehaviors[] = {
    {u"ZmBehav_SlidingBoxes", &MakePerElement<ZmBehav_SlidingBoxes>},
    {u"ZmBehav_V_Grid", &MakePerElement<ElementOwned<ZmBehav_V_Grid>>},
};

// The row the element's "behavior_instance" names; null without the attribute or a row of that name.
template <typename Row>
const Row* RowFor(std::span<const Row> rows, HELEMENT element) {
  const char16_t* wanted = htmlayout::dom::element(element).get_attribute("behavior_instance");
  if (wanted == nullptr) {
    return nullptr;
  }
  for (const Row& row : rows) {
    // Compares the text, not the pointers, and the first row with the name wins.
    if (row.name == wanted) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

// The subsystem rows stay empty here, so attach finds none and never follows the null context.
ZmBehav_Factory::ZmBehav_Factory() : ZmBehav("ZmBehav_Factory", HANDLE_BEHAVIOR_EVENT) {}

ZmBehav_Factory::ZmBehav_Factory(ZmAppContext& context, PerElementBehaviorsInContext subsystemBehaviors)
    : ZmBehav("ZmBehav_Factory", HANDLE_BEHAVIOR_EVENT), context_(&context), subsystemBehaviors_(subsystemBehaviors) {}

htmlayout::event_handler* ZmBehav_Factory::attach(HELEMENT element) {
  if (ZmBehav* own = CreateForElement(element)) {
    return own;
  }
  const PerElementBehaviorInContext* row = RowFor(subsystemBehaviors_, element);
  // Ownership leaves the smart pointer here: the object must outlive this call and is deleted when
  // its element is detached.
  return row != nullptr ? row->make(*context_).release() : nullptr;
}

// Static and without a context, so it can serve callers that have no factory object. Each call
// makes a new object, which the caller receives as a raw pointer.
ZmBehav* ZmBehav_Factory::CreateForElement(HELEMENT element) {
  const PerElementBehavior* row = RowFor(PerElementBehaviors(kPerElementBehaviors), element);
  return row != nullptr ? row->make().release() : nullptr;
}
