#pragma once

// "ZmBehav_Factory": gives each element that names it a behaviour object of its own, chosen by the
// element's "behavior_instance" attribute; the object deletes itself when its element is detached. The rows of
// the subsystems above the application core come from the application, which registers them when it makes the
// factory.

#include <memory>
#include <span>
#include <string_view>

#include "behaviors/ZmBehav.h"

// A behaviour pages may ask for one object per element, by its name.
struct PerElementBehavior {
  std::u16string_view name;
  std::unique_ptr<ZmBehav> (*make)();
};
using PerElementBehaviors = std::span<const PerElementBehavior>;

// A behaviour made for one element goes with that element; the shared one that pages name directly stays.
template <typename Behavior>
class ElementOwned final : public Behavior {
 public:
  void detached(HELEMENT element) override {
    Behavior::detached(element);
    delete this;
  }
};

template <typename Behavior>
std::unique_ptr<ZmBehav> MakePerElement() {
  return std::make_unique<Behavior>();
}

class ZmBehav_Factory : public ZmBehav {
 public:
  explicit ZmBehav_Factory(PerElementBehaviors subsystemBehaviors = {});

  // The core's own rows first, then the subsystems'.
  htmlayout::event_handler* attach(HELEMENT element) override;
  // Of the core's own rows. Null for an element without the attribute or with a name no behaviour has (names
  // compare exactly).
  static ZmBehav* CreateForElement(HELEMENT element);

 private:
  static ZmBehav* CreateFrom(PerElementBehaviors behaviors, HELEMENT element);

  PerElementBehaviors subsystemBehaviors_;
};
