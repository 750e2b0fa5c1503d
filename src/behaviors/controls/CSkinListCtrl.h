#pragma once

// The report-view list of the program: it paints its rows itself (a highlight band to the window's edge,
// grid lines, images and column texts with ellipsis), takes over its own header with a skinned one, and
// replaces its native scroll bars with two skinned bars placed beside it in its parent. The firewall log
// lists and the quarantine list derive from it and give the columns, the data and the sorting.
//
// The owner subclasses an existing report-view list window with the object, sets the bars' bitmap ids (the
// program's through ApplyStandardListSkin) and calls InitSkin; it leaves 18 pixels beside (left of it for the
// right-to-left languages) and below the list for the bars.

#include "behaviors/controls/CSkinHeaderCtrl.h"
#include "behaviors/controls/CSkinHorizontalScrollbar.h"
#include "behaviors/controls/CSkinVerticleScrollbar.h"
#include "mfc/CGdiObject.h"
#include "mfc/CListCtrl.h"
#include "mfc/MessageMap.h"

class CSkinListCtrl : public CListCtrl {
 public:
  static constexpr UINT kVerticalBarId = 0xFFFF;
  static constexpr UINT kHorizontalBarId = 0xA6C0F6;

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  // Creates the bars, turns on owner drawing, gives the list its font and reads the header's saved layout.
  // Subclasses call it first, then insert their columns with the header's saved widths.
  virtual bool InitSkin();
  // For owners, after the content changed.
  virtual bool UpdateScrollbars();
  // Called on header clicks with the header's sort column; false by default.
  virtual bool SortItems(int column, bool ascending);

  void RepaintSelectedItems();
  void PositionScrollbars();

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Tab goes to the parent, so that the dialog moves the focus on.
  BOOL PreTranslateMessage(MSG* message) override;
  void PreSubclassWindow() override;

  CSkinHeaderCtrl& Header() { return header_; }
  CSkinVerticleScrollbar& VerticalBar() { return verticalBar_; }
  CSkinHorizontalScrollbar& HorizontalBar() { return horizontalBar_; }

 protected:
  afx_msg void OnNcCalcSize(BOOL validate, NCCALCSIZE_PARAMS* sizes);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int width, int height);
  afx_msg void OnSetFont(HFONT font, BOOL redraw);
  afx_msg void OnSetFocus(CWnd* previous);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void MeasureItem(LPMEASUREITEMSTRUCT measure);

  DECLARE_MESSAGE_MAP()

 private:
  bool InReportView() const;
  void OnHeaderClick(int column);
  void InvalidateRow(int item);
  void PaintColumnTexts(CDC& dc, int item, CRect column, int offset);

  CSkinHeaderCtrl header_;
  CSkinVerticleScrollbar verticalBar_;
  CSkinHorizontalScrollbar horizontalBar_;
  CFont listFont_;
};
