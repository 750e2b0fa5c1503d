/*
 * Splits a bar's length into arrows, track and thumb, and turns pixels back into parts and values.
 * LayOutScrollbar computes the pixel layout, and PartAt and ValueAtThumb then work from its stored
 * numbers. Both directions take the thumb's share from ThumbOnTrack, so a dragged thumb maps to
 * values on the same scale it was laid out with.
 */
#include "ScrollbarParts.h"

#include <algorithm>
#include <cmath>

#include "hlengine/ScrollbarThumb.h"

namespace hlengine::controls {
namespace {

int TrackOf(const ScrollbarLayout& layout) { return layout.length - 2 * layout.arrow; }

}  // namespace

int LastPosition(const RangeValues& range) { return std::max(range.minimum, range.maximum - range.page); }

ScrollbarLayout LayOutScrollbar(const RangeValues& range, int length, int thickness) {
  ScrollbarLayout layout;
  layout.length = std::max(0, length);
  // On a short bar the arrows share the whole length: length 20 and thickness 16 give arrows of 10
  // and a track of 0.
  layout.arrow = std::max(0, std::min(thickness, layout.length / 2));
  const int track = TrackOf(layout);
  const ThumbShare thumb = ThumbOnTrack(range.value, range.minimum, range.maximum, range.page);
  layout.thumbLength = static_cast<int>(std::lround(track * thumb.length));
  layout.thumbStart = layout.arrow + static_cast<int>(std::lround(track * thumb.start));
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
  const int track = TrackOf(*this);
  const double room = 1 - ThumbOnTrack(range.value, range.minimum, range.maximum, range.page).length;
  const long positions = static_cast<long>(LastPosition(range)) - range.minimum;
  if (track <= 0 || room <= 0 || positions <= 0) {
    return range.minimum;
  }
  // With values 0 to 100, page 10, arrows of 10, a track of 100 and a thumb share of 0.1, a start
  // of 55 gives share 0.45, and 0.45 / 0.9 * 90 is 45. The clamp keeps a pointer dragged past
  // either end within the range.
  const double share = std::clamp(static_cast<double>(start - arrow) / track, 0.0, room);
  return range.minimum + static_cast<int>(std::lround(share / room * static_cast<double>(positions)));
}

}  // namespace hlengine::controls
