#pragma once

// The "ScrollBar" class. As at home the bar does not move itself on a click: it reports the code to its
// parent, which sets the position. Only dragging the thumb moves the track position, reported with
// SB_THUMBTRACK while moving and SB_THUMBPOSITION on release; every press ends with SB_ENDSCROLL.

#include "ScrollBarGeometry.h"
#include "win32/Win32.h"

namespace comctl {

class ScrollBarControl {
 public:
  ScrollBarControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  // SBS_TOPALIGN and SBS_BOTTOMALIGN (SBS_LEFTALIGN, SBS_RIGHTALIGN for a vertical bar).
  void TakeAlignedThickness(const CREATESTRUCTW& create);
  bool Vertical() const;
  ScrollBarGeometry Geometry() const;
  int AlongAxis(LPARAM point) const;
  void Report(WORD code, int position = 0);
  LRESULT SetInfo(const SCROLLINFO& info, bool redraw);
  void OnButtonDown(LPARAM point);
  void OnMouseMove(LPARAM point);
  void OnButtonUp();
  void OnKeyDown(WPARAM key);
  void Paint();

  HWND window_;
  ScrollState state_;
  ScrollPart pressed_ = ScrollPart::None;
  int dragOffset_ = 0;
  int trackPosition_ = 0;
};

}  // namespace comctl
