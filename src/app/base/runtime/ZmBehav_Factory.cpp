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

}  // namespace

ZmBehav_Factory::ZmBehav_Factory(PerElementBehaviors subsystemBehaviors)
    : ZmBehav("ZmBehav_Factory", HANDLE_BEHAVIOR_EVENT), subsystemBehaviors_(subsystemBehaviors) {}

htmlayout::event_handler* ZmBehav_Factory::attach(HELEMENT element) {
  if (ZmBehav* own = CreateForElement(element)) {
    return own;
  }
  return CreateFrom(subsystemBehaviors_, element);
}

ZmBehav* ZmBehav_Factory::CreateForElement(HELEMENT element) { return CreateFrom(kPerElementBehaviors, element); }

ZmBehav* ZmBehav_Factory::CreateFrom(PerElementBehaviors behaviors, HELEMENT element) {
  const char16_t* wanted = htmlayout::dom::element(element).get_attribute("behavior_instance");
  if (wanted == nullptr) {
    return nullptr;
  }
  for (const PerElementBehavior& behavior : behaviors) {
    if (behavior.name == wanted) {
      return behavior.make().release();
    }
  }
  return nullptr;
}
