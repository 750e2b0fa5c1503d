#pragma once

#include "RangeValues.h"

// Where the parts of a scroll bar lie along its length, in pixels from its start.
namespace hlengine::controls {

enum class ScrollbarPart { kLessArrow, kLessTrack, kThumb, kMoreTrack, kMoreArrow };

struct ScrollbarLayout {
  int length = 0;
  int arrow = 0;
  int thumbStart = 0;
  int thumbLength = 0;

  ScrollbarPart PartAt(int at) const;
  // The value that puts the thumb's start nearest to `start`.
  int ValueAtThumb(const RangeValues& range, int start) const;
};

// The highest value: the last page ends at the maximum.
int LastPosition(const RangeValues& range);
// Arrows as long as the bar is thick (at most half its length each), the thumb on the track between them
// where the bar's face draws it.
ScrollbarLayout LayOutScrollbar(const RangeValues& range, int length, int thickness);

}  // namespace hlengine::controls
