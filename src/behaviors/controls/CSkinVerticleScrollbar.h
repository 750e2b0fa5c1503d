#pragma once

// The vertical bar a skinned list puts beside itself in place of the system's: painted from bitmaps, with
// arrows that repeat while held, page clicks on the track and a thumb that scrolls the list while it is
// dragged. It keeps no scroll state of its own: the thumb is worked out again from the list's rows and
// scroll position whenever the list asks.
//
// Layout (client height H, width 18): top cap 0–18 beside the list's header row, up arrow 18–36, track
// 36 to H − 36, down arrow H − 36 to H − 18, bottom cap beside the horizontal bar.

#include "mfc/CStatic.h"
#include "mfc/MessageMap.h"

class CSkinListCtrl;

class CSkinVerticleScrollbar : public CStatic {
 public:
  // What made the list move: 0 line up, 1 line down, 2 page up, 3 page down, 4 anything else.
  enum Code { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kOtherChange = 4 };

  // What the thumb is worked out from.
  struct ThumbFacts {
    int barHeight = 0;
    int headerHeight = 0;
    int rows = 0;
    int rowHeight = 0;
    int position = 0;
  };
  struct Thumb {
    int height = 0;
    int top = 0;
  };

  // The thumb before it is kept on the track; `height` stays where the facts give no new one (no rows, no
  // track or nothing visible).
  static Thumb ComputeThumb(const ThumbFacts& facts, int height);
  // Works the thumb out from the list and draws the bar; nothing before the list made the bar.
  void UpdateThumb(int code);
  // Keeps the thumb on the track; at an end the list is sent there too unless it was moving away from it
  // (code), answering 1 at the bottom, -1 at the top, else 0.
  int ClampThumb(int code);
  void Draw();
  // One line whatever the size of the delta: down for a negative one.
  void OnMouseWheel(short delta);
  // The rows' height taken together.
  int GetContentHeight() const;

  CSkinListCtrl* owner = nullptr;
  bool upHeld = false;
  bool downHeld = false;
  bool dragging = false;
  int thumbHeight = 0;
  int thumbTop = 36;
  UINT topCap = 0;
  UINT bottomCap = 0;
  UINT upArrow = 0;
  UINT downArrow = 0;
  UINT thumbMiddle = 0;
  UINT thumbTopEnd = 0;
  UINT thumbBottomEnd = 0;
  UINT grip = 0;
  int dragOffset = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  int Height() const;
  int RowHeight() const;
  bool OnThumb(int y) const;
  void Scroll(UINT request) const;
  void DragTo(int y);
};
