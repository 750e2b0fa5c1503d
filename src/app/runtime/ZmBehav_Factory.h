#pragma once

// "ZmBehav_Factory": gives each element that names it a behaviour object of its own, chosen by the
// element's "behavior_instance" attribute; the object deletes itself when its element is detached.

#include "behaviors/ZmBehav.h"

class ZmBehav_Factory : public ZmBehav {
 public:
  ZmBehav_Factory();

  htmlayout::event_handler* attach(HELEMENT element) override;
  // Null for an element without the attribute or with a name no behaviour has (names compare exactly).
  static ZmBehav* CreateForElement(HELEMENT element);
};
