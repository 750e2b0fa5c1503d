#pragma once

namespace hlengine {

// Where a scroll bar's thumb lies on its track (the part between the arrows), in shares of the track's
// length, so that the bar's face and its hit-testing agree.
struct ThumbShare {
  double start = 0;
  double length = 1;
};

// As long as the page is of the range (the whole track when the range is empty or fits one page, never
// under a tenth), and as far along the rest as the value is from the minimum to the last page.
ThumbShare ThumbOnTrack(int value, int minimum, int maximum, int page);

}  // namespace hlengine
