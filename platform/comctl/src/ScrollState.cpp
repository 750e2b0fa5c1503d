/*
 * Keeps a bar's range, page and position valid together: a change stores the raw values first and
 * then clamps once, so the parts of one SCROLLINFO are judged as a whole, not in turn. The limit,
 * the highest position the page allows, bounds both the clamping and the mapping from thumb travel
 * to position. The track position stands apart and is not clamped.
 */
#include "ScrollState.h"

#include <algorithm>

namespace comctl {

int ScrollState::Apply(const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    // A reversed range is no range: the bar collapses to its minimum.
    min_ = info.nMin;
    max_ = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) {
    page_ = info.nPage;
  }
  if (info.fMask & SIF_POS) {
    pos_ = info.nPos;
  }
  Clamp();
  return pos_;
}

void ScrollState::Fill(SCROLLINFO& info) const {
  if (info.fMask & SIF_RANGE) {
    info.nMin = min_;
    info.nMax = max_;
  }
  if (info.fMask & SIF_PAGE) {
    info.nPage = page_;
  }
  if (info.fMask & SIF_POS) {
    info.nPos = pos_;
  }
  if (info.fMask & SIF_TRACKPOS) {
    info.nTrackPos = trackPos_;
  }
}

int ScrollState::SetPosition(int position) {
  const int before = pos_;
  pos_ = position;
  Clamp();
  return before;
}

int ScrollState::Limit() const {
  SCROLLINFO info{.fMask = SIF_ALL, .nMin = min_, .nMax = max_, .nPage = page_};
  return std::max(min_, ScrollLimitOf(info));
}

int ScrollState::PositionAt(int numerator, int denominator) const {
  if (denominator <= 0) {
    return min_;
  }
  const long long span = static_cast<long long>(Limit()) - min_;
  const long long offset = span * std::clamp(numerator, 0, denominator) / denominator;
  return static_cast<int>(min_ + offset);
}

void ScrollState::Clamp() {
  const long long size = static_cast<long long>(max_) - min_ + 1;
  // The page goes first because the limit depends on it: range 0 to 99 with page 10 has limit 90,
  // so position 95 becomes 90.
  page_ = static_cast<UINT>(std::min<long long>(page_, size));
  pos_ = std::clamp(pos_, min_, Limit());
}

}  // namespace comctl

int ScrollLimitOf(const SCROLLINFO& info) {
  // Pages of 0 and 1 both let the position reach the maximum.
  const long long pageBeyondOne = info.nPage > 0 ? static_cast<long long>(info.nPage) - 1 : 0;
  return static_cast<int>(std::max<long long>(info.nMin, info.nMax - pageBeyondOne));
}
