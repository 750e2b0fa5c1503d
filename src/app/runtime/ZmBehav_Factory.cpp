/*
 * Turns the name in an element's attribute into a new behaviour object, using a fixed table that
 * pairs names with make functions. attach passes the element to CreateForElement, which walks the
 * table and hands the object to the engine as a plain pointer.
 */
#include "app/runtime/ZmBehav_Factory.h"

#include <memory>
#include <string_view>

#include "behaviors/ZmBehav_SlidingBoxes.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "hlengine/DomElement.h"
#include "scan/BehaviorPlaceholders.h"

namespace {

struct PerElementBehavior {
  std::u16string_view name;
  std::unique_ptr<ZmBehav> (*make)();
};

// A behaviour made for one element goes with that element; the shared one that pages name directly stays.
template <typename Behavior>
class ElementOwned final : public Behavior {
 public:
  // The base class must finish first, because the object no longer exists after the delete and no
  // member may be touched.
  void detached(HELEMENT element) override {
    Behavior::detached(element);
    delete this;
  }
};

template <typename Behavior>
std::unique_ptr<ZmBehav> Make() {
  return std::make_unique<Behavior>();
}

// Every behaviour pages may ask for one object per element.
constexpr PerElementBehavior kPerElementBehaviors[] = {
    {u"ZmBehav_SlidingBoxes", &Make<ZmBehav_SlidingBoxes>},
    {u"ZmBehav_ScanResults", &Make<ElementOwned<ZmBehav_ScanResults>>},
    {u"ZmBehav_V_Grid", &Make<ElementOwned<ZmBehav_V_Grid>>},
};

}  // namespace

ZmBehav_Factory::ZmBehav_Factory() : ZmBehav("ZmBehav_Factory", HANDLE_BEHAVIOR_EVENT) {}

htmlayout::event_handler* ZmBehav_Factory::attach(HELEMENT element) { return CreateForElement(element); }

ZmBehav* ZmBehav_Factory::CreateForElement(HELEMENT element) {
  const char16_t* wanted = htmlayout::dom::element(element).get_attribute("behavior_instance");
  if (wanted == nullptr) {
    return nullptr;
  }
  for (const PerElementBehavior& behavior : kPerElementBehaviors) {
    if (behavior.name == wanted) {
      // Gives up ownership here; a unique_ptr kept in this function would destroy the object
      // before the engine could use it.
      return behavior.make().release();
    }
  }
  return nullptr;
}
