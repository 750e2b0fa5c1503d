#include "ScrollbarParts.h"

#include <algorithm>

namespace hlengine::controls {
namespace {

constexpr int kShortestThumb = 8;

int TrackOf(const ScrollbarLayout& layout) { return layout.length - 2 * layout.arrow; }

}  // namespace

int LastPosition(const RangeValues& range) { return std::max(range.minimum, range.maximum - range.page); }

ScrollbarLayout LayOutScrollbar(const RangeValues& range, int length, int thickness) {
  ScrollbarLayout layout;
  layout.length = std::max(0, length);
  layout.arrow = std::max(0, std::min(thickness, layout.length / 2));
  const int track = TrackOf(layout);
  const long span = static_cast<long>(range.maximum) - range.minimum;
  if (span <= 0 || range.page >= span) {
    layout.thumbLength = track;
  } else {
    const long proportional = static_cast<long>(track) * std::max(0, range.page) / span;
    layout.thumbLength = static_cast<int>(std::clamp<long>(proportional, std::min(kShortestThumb, track), track));
  }
  const long positions = static_cast<long>(LastPosition(range)) - range.minimum;
  const long offset = std::clamp<long>(static_cast<long>(range.value) - range.minimum, 0, positions);
  const long room = track - layout.thumbLength;
  layout.thumbStart = layout.arrow + static_cast<int>(positions > 0 ? offset * room / positions : 0);
  return layout;
}

ScrollbarPart ScrollbarLayout::PartAt(int at) const {
  if (at < arrow) {
    return ScrollbarPart::kLessArrow;
  }
  if (at >= length - arrow) {
    return ScrollbarPart::kMoreArrow;
  }
  if (at < thumbStart) {
    return ScrollbarPart::kLessTrack;
  }
  return at < thumbStart + thumbLength ? ScrollbarPart::kThumb : ScrollbarPart::kMoreTrack;
}

int ScrollbarLayout::ValueAtThumb(const RangeValues& range, int start) const {
  const long positions = static_cast<long>(LastPosition(range)) - range.minimum;
  const long room = TrackOf(*this) - thumbLength;
  if (positions <= 0 || room <= 0) {
    return range.minimum;
  }
  const long offset = std::clamp<long>(start - arrow, 0, room);
  return range.minimum + static_cast<int>((offset * positions + room / 2) / room);
}

}  // namespace hlengine::controls
