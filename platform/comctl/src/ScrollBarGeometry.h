#pragma once

// Where the parts of a scroll bar lie along its axis: an arrow button at each end, as long as the bar is
// thick (or half its length when shorter), the track between them and the thumb in the track, as long as
// the page is of the range (never under the minimum, the whole track when nothing can scroll). Drawing and
// hit-testing both use it.

#include "ScrollState.h"
#include "gdi/GdiTypes.h"

namespace comctl {

enum class ScrollPart { LineBack, PageBack, Thumb, PageForward, LineForward, None };

class ScrollBarGeometry {
 public:
  // `length` along the axis, `thickness` across it.
  ScrollBarGeometry(const ScrollState& state, int length, int thickness);

  int ArrowLength() const { return arrow_; }
  int TrackEnd() const { return length_ - arrow_; }
  int ThumbStart() const { return thumbStart_; }
  int ThumbLength() const { return thumbLength_; }

  ScrollPart PartAt(int offset) const;
  // The position the bar stands at with its thumb starting at `thumbStart`.
  int PositionForThumbAt(int thumbStart) const;
  // The code a press on the part reports.
  static WORD CodeOf(ScrollPart part);

  static constexpr int kMinimumThumb = 8;

 private:
  const ScrollState& state_;
  int length_;
  int arrow_;
  int thumbLength_ = 0;
  int thumbStart_ = 0;
};

// Draws a bar filling `area` plainly: the face, with the arrows and the thumb as blocks.
void PaintScrollBar(HDC dc, const RECT& area, const ScrollState& state, bool vertical);

}  // namespace comctl
