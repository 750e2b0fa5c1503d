#pragma once

#include <cstdint>
#include <unordered_map>

#include "hlengine/GeometryProvider.h"

namespace hlengine {

// The stand-in geometry: blocks stacked in document order, recomputed after any change of any document.
class BoxModel final : public GeometryProvider {
 public:
  std::optional<RECT> BorderBox(Element& element) override;
  Element* ElementAt(Document& document, POINT point) override;
  // The box model sets no text, so it has nothing to measure.
  std::optional<IntrinsicWidths> Widths(Element&) override { return std::nullopt; }
  std::optional<int> Height(Element&, int) override { return std::nullopt; }
  bool ScrollBy(Element&, int) override { return false; }

  static constexpr LONG kLineHeight = 20;
  static constexpr LONG kDefaultWidth = 800;

 private:
  void LayOut(Document& document);
  LONG Place(Element& element, LONG top, LONG width);

  std::unordered_map<const Document*, uint64_t> epochs_;
  std::unordered_map<const Element*, RECT> boxes_;
};

}  // namespace hlengine
