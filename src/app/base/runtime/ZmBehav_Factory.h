#pragma once

// "ZmBehav_Factory": gives each element that names it a behaviour object of its own, chosen by the
// element's "behavior_instance" attribute; the object deletes itself when its element is detached. The rows of
// the subsystems above the application core come from the application, which registers them with its context
// when it makes the factory; their behaviours are made with that context.

#include <memory>
#include <span>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

// A behaviour pages may ask for one object per element, by its name.
struct PerElementBehavior {
  std::u16string_view name;
  std::unique_ptr<ZmBehav> (*make)();
};
using PerElementBehaviors = std::span<const PerElementBehavior>;

// A subsystem's behaviour made per element with the application's context.
struct PerElementBehaviorInContext {
  std::u16string_view name;
  std::unique_ptr<ZmBehav> (*make)(ZmAppContext& context);
};
using PerElementBehaviorsInContext = std::span<const PerElementBehaviorInContext>;

// A behaviour made for one element goes with that element; the shared one that pages name directly stays.
template <typename Behavior>
class ElementOwned final : public Behavior {
 public:
  using Behavior::Behavior;

  void detached(HELEMENT element) override {
    Behavior::detached(element);
    delete this;
  }
};

template <typename Behavior>
std::unique_ptr<ZmBehav> MakePerElement() {
  return std::make_unique<Behavior>();
}

template <typename Behavior>
std::unique_ptr<ZmBehav> MakePerElementInContext(ZmAppContext& context) {
  return std::make_unique<Behavior>(context);
}

class ZmBehav_Factory : public ZmBehav {
 public:
  // The core's own rows only.
  ZmBehav_Factory();
  ZmBehav_Factory(ZmAppContext& context, PerElementBehaviorsInContext subsystemBehaviors);

  // The core's own rows first, then the subsystems'.
  htmlayout::event_handler* attach(HELEMENT element) override;
  // Of the core's own rows. Null for an element without the attribute or with a name no behaviour has (names
  // compare exactly).
  static ZmBehav* CreateForElement(HELEMENT element);

 private:
  // Null with the core's rows only.
  ZmAppContext* context_ = nullptr;
  PerElementBehaviorsInContext subsystemBehaviors_;
};
