/*
 * Turns a scroll position into a thumb's start and length as shares of the track, filling the
 * track when there is nothing to scroll.
 */
#include "hlengine/ScrollbarThumb.h"

#include <algorithm>

namespace hlengine {

ThumbShare ThumbOnTrack(int value, int minimum, int maximum, int page) {
  constexpr double kShortest = 0.1;
  const double span = static_cast<double>(maximum) - minimum;
  if (span <= 0 || page >= span) {
    return ThumbShare{0, 1};
  }
  ThumbShare thumb;
  thumb.length = std::clamp(std::max(0, page) / span, kShortest, 1.0);
  const double positions = span - std::max(0, page);
  const double along = std::clamp((static_cast<double>(value) - minimum) / positions, 0.0, 1.0);
  // Value 75 in 0..200 with page 50: length 0.25, along 0.5, start 0.375.
  thumb.start = along * (1 - thumb.length);
  return thumb;
}

}  // namespace hlengine
