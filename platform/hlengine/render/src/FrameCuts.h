#pragma once

#include <cstddef>
#include <vector>

#include <litehtml/litehtml.h>

namespace hlrender {

// Frames' pages taken out of their frames for as long as the holder lives, each put back where it was. A
// page styled while cut from its frame is styled as a page of its own: selectors and inherited values stop
// at its root. A page cut out of the page around it is left alone while that page is styled.
class FrameCuts {
 public:
  FrameCuts() = default;
  ~FrameCuts();
  FrameCuts(const FrameCuts&) = delete;
  FrameCuts& operator=(const FrameCuts&) = delete;

  // Nothing happens to an element without a parent.
  void Cut(litehtml::element& pageRoot);

 private:
  struct Removal {
    litehtml::element::ptr frame;
    litehtml::element::ptr pageRoot;
    size_t index;
  };
  // In the order cut; put back in the opposite order, so that each index holds again.
  std::vector<Removal> cuts_;
};

}  // namespace hlrender
