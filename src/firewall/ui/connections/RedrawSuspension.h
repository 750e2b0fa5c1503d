#pragma once

// Painting of a tree list switched off for a scope, so that a batch of changes is painted once: the outermost
// scope switches it on again and repaints.

#include "behaviors/controls/CSkinTreeListCtrl.h"

class RedrawSuspension {
 public:
  explicit RedrawSuspension(CSkinTreeListCtrl& list) : list_(list), outermost_(list.redrawSuspended == 0) {
    if (outermost_) {
      list_.redrawSuspended = 1;
      list_.SetRedraw(FALSE);
    }
  }
  ~RedrawSuspension() {
    if (outermost_) {
      list_.redrawSuspended = 0;
      list_.SetRedraw(TRUE);
      list_.Invalidate();
    }
  }
  RedrawSuspension(const RedrawSuspension&) = delete;
  RedrawSuspension& operator=(const RedrawSuspension&) = delete;

 private:
  CSkinTreeListCtrl& list_;
  const bool outermost_;
};
