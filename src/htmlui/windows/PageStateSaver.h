#pragma once

// The remembered states of the marked ("REG") elements of one page shown inside a frame: saved when the
// frame leaves the page, restored when it comes back. Made on the stack for one use.

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"

class PageStateSaver {
 public:
  explicit PageStateSaver(std::u16string_view pageName) : pageName_(pageName) {}

  // Every marked element under the root keeps its current, checked, expanded and collapsed states.
  void Save(HELEMENT root) const;
  // Marked elements take back what was kept for them; a checked sliding-box caption opens its box again.
  void Restore(HELEMENT root) const;

  void SaveElement(const htmlayout::dom::element& element) const;
  // True when a state was kept for the element.
  bool RestoreElement(htmlayout::dom::element& element) const;

 private:
  // Empty for an element without a "REG" value.
  std::u16string KeyOf(const htmlayout::dom::element& element) const;

  std::u16string pageName_;
};
