#pragma once

// The horizontal bar a skinned list puts below itself in place of the system's: painted from bitmaps,
// with arrows that repeat while held, page clicks and a thumb of fixed width that scrolls the list while
// it is dragged. The thumb is worked out again from the list's scroll position whenever the list asks.
//
// Layout (client width W, height 18): left arrow 0–18, right arrow W − 18 to W; the thumb is 350 wide and
// spans x = offset + 18 to offset + 368, the offset running from 0 to W − 386.

#include "mfc/CStatic.h"
#include "mfc/MessageMap.h"

class CSkinListCtrl;

class CSkinHorizontalScrollbar : public CStatic {
 public:
  void UpdateThumb();
  // Keeps the thumb offset within 0 to W − 386.
  void ClampThumb();
  void Draw();

  bool rightHeld = false;
  bool leftHeld = false;
  bool dragging = false;
  int thumbOffset = 0;
  UINT leftArrow = 0;
  UINT rightArrow = 0;
  UINT thumbMiddle = 0;
  UINT thumbLeftEnd = 0;
  UINT thumbRightEnd = 0;
  UINT grip = 0;
  int dragOffset = 0;
  CSkinListCtrl* owner = nullptr;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  int Width() const;
  bool OnThumb(int x) const;
  void Scroll(UINT request);
  void DragTo(int x);
};
