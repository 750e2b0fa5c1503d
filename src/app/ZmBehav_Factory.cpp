#include "app/ZmBehav_Factory.h"

#include <memory>
#include <string_view>

#include "behaviors/ZmBehav_SlidingBoxes.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "hlengine/DomElement.h"

namespace {

struct PerElementBehavior {
  std::u16string_view name;
  std::unique_ptr<ZmBehav> (*make)();
};

// A grid made for one element goes with that element; the shared grid that pages name directly stays.
class ElementVirtualGrid final : public ZmBehav_V_Grid {
 public:
  void detached(HELEMENT element) override {
    ZmBehav_V_Grid::detached(element);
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
    {u"ZmBehav_V_Grid", &Make<ElementVirtualGrid>},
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
      return behavior.make().release();
    }
  }
  return nullptr;
}
