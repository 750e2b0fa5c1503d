/*
 * Cuts a bar's length into arrows, track and thumb once, in the constructor, so that hit-testing,
 * dragging and painting share the same edges. Offsets count from the bar's start along its axis,
 * whichever way it runs. A geometry refers to its ScrollState without copying it: it must not
 * outlive the state, and a later change to the state leaves the edges as they were.
 */
#include "ScrollBarGeometry.h"

#include <algorithm>

#include "gdi/Gdi.h"

namespace comctl {

// For length 200, thickness 17, range 0 to 99, page 10 and position 45 the arrows take 17 each and
// the track 166; the thumb gets 166 * 10 / 100 = 16 and starts at 17 + 150 * 45 / 90 = 92.
ScrollBarGeometry::ScrollBarGeometry(const ScrollState& state, int length, int thickness)
    : state_(state), length_(std::max(length, 0)), arrow_(std::min(std::max(thickness, 0), length_ / 2)) {
  const int track = length_ - 2 * arrow_;
  const long long range = static_cast<long long>(state.Maximum()) - state.Minimum() + 1;
  const int travel = state.Limit() - state.Minimum();
  if (travel <= 0) {
    thumbLength_ = track;
  } else if (state.Page() > 0) {
    thumbLength_ = static_cast<int>(static_cast<long long>(track) * state.Page() / range);
  } else {
    thumbLength_ = arrow_;
  }
  // The track caps the minimum last, so a track of 5 gets a thumb of 5 and the free space is never
  // negative.
  thumbLength_ = std::min(std::max(thumbLength_, kMinimumThumb), track);
  const long long free = track - thumbLength_;
  thumbStart_ = arrow_ + (travel <= 0 ? 0 : static_cast<int>(free * (state.Position() - state.Minimum()) / travel));
}

ScrollPart ScrollBarGeometry::PartAt(int offset) const {
  if (offset < 0 || offset >= length_) {
    return ScrollPart::None;
  }
  if (offset < arrow_) {
    return ScrollPart::LineBack;
  }
  if (offset >= TrackEnd()) {
    return ScrollPart::LineForward;
  }
  if (offset < thumbStart_) {
    return ScrollPart::PageBack;
  }
  return offset < thumbStart_ + thumbLength_ ? ScrollPart::Thumb : ScrollPart::PageForward;
}

int ScrollBarGeometry::PositionForThumbAt(int thumbStart) const {
  // Undoes the constructor's mapping: in its example a thumb start of 92 is 75 of 150 free pixels,
  // so the position is 90 * 75 / 150 = 45. PositionAt clamps a thumb dragged beyond the track.
  return state_.PositionAt(thumbStart - arrow_, TrackEnd() - arrow_ - thumbLength_);
}

WORD ScrollBarGeometry::CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineBack:
      return SB_LINEUP;
    case ScrollPart::PageBack:
      return SB_PAGEUP;
    case ScrollPart::PageForward:
      return SB_PAGEDOWN;
    case ScrollPart::LineForward:
      return SB_LINEDOWN;
    default:
      return SB_THUMBTRACK;
  }
}

namespace {

// A small triangle pointing away from the bar's middle, centred in the arrow's square: rows of 1, 3, 5... pixels.
void PaintArrowGlyph(HDC dc, const RECT& square, bool vertical, bool forward) {
  const int across = vertical ? square.right - square.left : square.bottom - square.top;
  const int rows = std::max(across / 4, 1);
  const int centreX = (square.left + square.right) / 2;
  const int centreY = (square.top + square.bottom) / 2;
  const HBRUSH glyph = GetSysColorBrush(COLOR_GRAYTEXT);
  for (int row = 0; row < rows; ++row) {
    // Row 0 is the tip.
    const int offset = (forward ? row : rows - 1 - row) - rows / 2;
    // Subtracting the offset puts the tip outermost: of 4 forward rows the tip lies 2 pixels past
    // the centre and the widest, 7 pixels across, lies 1 before it.
    const RECT line = vertical ? RECT{centreX - row, centreY - offset, centreX + row + 1, centreY - offset + 1}
                               : RECT{centreX - offset, centreY - row, centreX - offset + 1, centreY + row + 1};
    FillRect(dc, &line, glyph);
  }
}

}  // namespace

void PaintScrollBar(HDC dc, const RECT& area, const ScrollState& state, bool vertical) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const ScrollBarGeometry geometry =
      vertical ? ScrollBarGeometry(state, height, width) : ScrollBarGeometry(state, width, height);
  // A span along the bar, `inset` pixels in from its sides across it.
  const auto span = [&](int start, int end, int inset) {
    return vertical ? RECT{area.left + inset, area.top + start, area.right - inset, area.top + end}
                    : RECT{area.left + start, area.top + inset, area.left + end, area.bottom - inset};
  };
  const RECT thumb = span(geometry.ThumbStart(), geometry.ThumbStart() + geometry.ThumbLength(), 2);
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_SCROLLBAR));
  PaintArrowGlyph(dc, span(0, geometry.ArrowLength(), 0), vertical, false);
  PaintArrowGlyph(dc, span(geometry.TrackEnd(), geometry.TrackEnd() + geometry.ArrowLength(), 0), vertical, true);
}

}  // namespace comctl
