#pragma once

#include <utility>
#include <vector>

#include "hlengine/Element.h"

namespace hlengine {

// One handle on an element for as long as the holder has it: the element may leave its tree meanwhile,
// but it is not deleted before the holder lets go (reset, moved from or destroyed).
class ElementRef {
 public:
  ElementRef() = default;
  explicit ElementRef(Element* element) : element_(element) {
    if (element_) {
      element_->Use();
    }
  }
  explicit ElementRef(Element& element) : ElementRef(&element) {}
  ElementRef(const ElementRef& other) : ElementRef(other.element_) {}
  ElementRef(ElementRef&& other) noexcept : element_(std::exchange(other.element_, nullptr)) {}
  ElementRef& operator=(const ElementRef& other) {
    Reset(other.element_);
    return *this;
  }
  ElementRef& operator=(ElementRef&& other) noexcept {
    if (this != &other) {
      Reset();
      element_ = std::exchange(other.element_, nullptr);
    }
    return *this;
  }
  ~ElementRef() { Reset(); }

  // Takes the new element before letting the old one go, so holding the same element again is safe.
  void Reset(Element* element = nullptr) {
    if (element) {
      element->Use();
    }
    if (Element* old = std::exchange(element_, element)) {
      old->Unuse();
    }
  }

  Element* Get() const { return element_; }
  Element& operator*() const { return *element_; }
  Element* operator->() const { return element_; }
  explicit operator bool() const { return element_ != nullptr; }

 private:
  Element* element_ = nullptr;
};

// Holds each of the elements, in their order.
inline std::vector<ElementRef> HoldEach(const std::vector<Element*>& elements) {
  return std::vector<ElementRef>(elements.begin(), elements.end());
}

}  // namespace hlengine
