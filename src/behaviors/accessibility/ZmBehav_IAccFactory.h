#pragma once

// "ZmBehav_IAccFactory": gives each element that names it an accessibility behaviour of its own. It is the
// window framework's way to the accessible elements.

#include <memory>

#include "behaviors/ZmBehav.h"
#include "htmlui/accessibility/AccessibleElements.h"

class ZmBehav_IAccFactory : public ZmBehav, public htmlui::AccessibleElements {
 public:
  ZmBehav_IAccFactory();

  // A new ZmBehav_IAccessible, which deletes itself when its element is detached.
  htmlayout::event_handler* attach(HELEMENT element) override;

  void AttachAccessibilityRecursive(HELEMENT element) override;
  void ForgetAccessibleChildren(HELEMENT element) override;
};

std::unique_ptr<htmlui::GlobalBehavior> MakeAccessibleElementFactory();
