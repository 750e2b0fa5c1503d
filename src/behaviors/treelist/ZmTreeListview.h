#pragma once

// The window that hosts one tree list: the header on top, the tree below it and a horizontal bar at the
// bottom. It scrolls the tree sideways in 6-pixel steps, keeps the header in step with the scrolled columns,
// sorts on header clicks and passes every other notification on to its own parent. It owns the list and
// deletes it, and itself, once its window is gone.

#include "mfc/CScrollBar.h"
#include "mfc/CWnd.h"
#include "mfc/MessageMap.h"

class ZmTreeList;

class ZmTreeListview : public CWnd {
 public:
  // The id of the header window the view creates, by which it knows the header's notifications.
  static constexpr UINT kHeaderId = 666;

  ZmTreeListview(ZmTreeList* treeList, int treeControlId);

  void UpdateLayout();

  int treeControlId;
  CRect layout{0, 0, 1, 1};
  ZmTreeList* treeList;
  CScrollBar scrollBar;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int width, int height);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);

  DECLARE_MESSAGE_MAP()

 private:
  bool CreateHeader();
  void FillAndSize(CDC& dc);
  int ScrollTarget(UINT code, UINT thumb);
  // The header at the tree's offset, at least as wide as the view, in whole widths of `unit`.
  void PlaceHeader(int unit);
  int HeaderX() const;
  int HeaderHeight() const;
  int BarHeight() const;
  CRect Client() const;
  void SortOn(int column);
  void FollowColumnResize();
};
