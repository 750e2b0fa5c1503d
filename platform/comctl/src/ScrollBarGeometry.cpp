#include "ScrollBarGeometry.h"

#include <algorithm>

namespace comctl {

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

}  // namespace comctl
