#pragma once

// One bar's range, page and position, kept consistent as at home: the page never exceeds the range's
// size and the position stays between the minimum and the limit.

#include "comctl/ScrollBars.h"

namespace comctl {

class ScrollState {
 public:
  // Applies the parts of `info` its mask names and answers the position afterwards.
  int Apply(const SCROLLINFO& info);
  // Fills the parts the mask of `info` asks for.
  void Fill(SCROLLINFO& info) const;
  // Answers the position before.
  int SetPosition(int position);
  void SetTrackPosition(int position) { trackPos_ = position; }

  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  int Position() const { return pos_; }
  UINT Page() const { return page_; }
  int Limit() const;
  // The position a fraction of the way (numerator / denominator) from the minimum to the limit.
  int PositionAt(int numerator, int denominator) const;

 private:
  void Clamp();

  int min_ = 0;
  int max_ = 100;
  UINT page_ = 0;
  int pos_ = 0;
  int trackPos_ = 0;
};

}  // namespace comctl
