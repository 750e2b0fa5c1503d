#pragma once

// What the window framework asks of the accessible elements. Their factory behaviour lives with the
// behaviours, above this library, and is registered with the application as "ZmBehav_IAccFactory"; the
// windows reach it through this face.

#include "hlengine/EngineTypes.h"

namespace htmlui {

class AccessibleElements {
 public:
  // Gives every element with a role under (and including) the element its accessible object.
  virtual void AttachAccessibilityRecursive(HELEMENT element) = 0;
  // The element's accessible object empties its list of children, to collect it again when next asked.
  virtual void ForgetAccessibleChildren(HELEMENT element) = 0;

 protected:
  ~AccessibleElements() = default;
};

// The application's registered factory; null without an application or without the factory.
AccessibleElements* FindAccessibleElements();

}  // namespace htmlui
