#pragma once

// A tree control turned into a multi-column list whose first column is the tree. It paints every visible
// row itself, off screen: a row band, the texts of all columns cut with a trailing "...", a light grid line
// under each row, its own expand glyphs, a small icon and the row's own drawing. Each item carries a row
// object (CTLItem) the control owns; the column layout lives in the skinned header it holds.

#include <vector>

#include "behaviors/controls/CSkinHeaderCtrl.h"
#include "behaviors/controls/CTLItem.h"
#include "mfc/CGdiObject.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/MessageMap.h"

class CSkinTreeListCtrl : public CTreeCtrl {
 public:
  // The header's owner is the list.
  CSkinTreeListCtrl();
  // Destroys a window still attached first, so that its row objects go with it.
  ~CSkinTreeListCtrl() override;

  // The glyph bitmaps, and the header's skin by resource id.
  void LoadBitmaps(UINT left, UINT background, UINT right, UINT separator);

  // Takes ownership of `row` (which may be null); `reserved` is not used.
  virtual HTREEITEM InsertItem(LPCTSTR text, int reserved, HTREEITEM parent, HTREEITEM insertAfter, CTLItem* row);
  // Deletes the item with the row objects of its subtree; with deleteEmptyParent, ancestors left without
  // children go too, up to the top level.
  virtual void DeleteItem(HTREEITEM item, bool deleteEmptyParent);
  virtual BOOL DeleteAllItems();
  virtual void OnSelChanged(HTREEITEM item);
  // Sorts the top-level rows by the header's sort column and direction; the arguments are not used.
  virtual BOOL SortItems(int column, BOOL ascending);
  virtual void OnLayoutChanged();
  // Called after a click on the item's expand glyph.
  virtual void OnItemToggled(HTREEITEM item);

  // Deletes the row objects of the sibling chain from `first` and of their subtrees, leaving the items.
  void ReleaseItemData(HTREEITEM first);
  // Appends the chain from `first` with each item's subtree before its next sibling.
  void CollectItems(std::vector<HTREEITEM>& items, HTREEITEM first);
  // The first child of `parent` (the root when null) whose row key equals `text` ignoring case; while
  // `depth` is above 1 the children's subtrees are searched too, each descent using up one of it.
  HTREEITEM FindItemByText(LPCTSTR text, int& depth, HTREEITEM parent);
  // Hiding remembers the column's width in the header's saved widths and narrows it to 0; showing gives
  // the remembered width back.
  void HideColumn(int index, bool hide);
  // The widest line of the row's text in the column, in dc's font, plus 24; 0 without a row or a text.
  int GetItemColumnWidth(HTREEITEM item, int column, CDC* dc);
  // Draws `text` in `width` pixels at the rectangle's left, cut with "..." when it does not fit; alignment
  // 0 left, 1 right, 2 centred.
  static void DrawCellText(CDC* dc, LPCTSTR text, RECT rect, int width, int alignment);

  CSkinHeaderCtrl& Header() { return header_; }
  const CSkinHeaderCtrl& Header() const { return header_; }
  CTLItem* GetRow(HTREEITEM item) const;

  // 1 while the control switched its own redrawing off: painting then shows the background only.
  int redrawSuspended = 0;
  // The x origin of the painted content; a scrolling host sets it to minus its scroll position.
  int horizontalOffset = 0;
  // Filled by subclasses; rows name their icon by index.
  std::vector<HICON> icons;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnSelChangedReflect(NMHDR* notification, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  class GlyphPainter;

  // The item under the point when the point is on a part of it that selects it.
  HTREEITEM SelectableItemAt(CPoint point) const;
  void SelectAndFocus(HTREEITEM item);
  void DeleteSubtreeRows(HTREEITEM item);
  void SetColumnWidth(int index, int width);
  int ColumnAlignment(int index) const;
  void PaintRow(CDC& dc, const CRect& band, HTREEITEM item, int unit, GlyphPainter& glyphs, CPen& gridPen);
  void PaintColumnTexts(CDC& dc, const CTLItem& row, const CRect& rowRect, int bandWidth, int unit);
  static int CompareRows(LPARAM first, LPARAM second, LPARAM sortParams);

  HTREEITEM lastSelected_ = nullptr;
  CFont normalFont_;
  CFont boldFont_;
  CSkinHeaderCtrl header_;
  CBitmap collapsedGlyph_;
  CBitmap expandedGlyph_;
};
