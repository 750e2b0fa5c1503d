#pragma once

// The program's multi-column tree list: it owns its column titles, builds the header's columns from them,
// sizes the columns to their content and leaves filling the rows and icons to the concrete lists.

#include <string>
#include <vector>

#include "behaviors/controls/CSkinTreeListCtrl.h"
#include "mfc/MessageMap.h"

class ZmTreeList : public CSkinTreeListCtrl {
 public:
  virtual void FillItems() = 0;
  // Fills the column titles.
  virtual void InitColumns() = 0;
  virtual void LoadIcons();
  // The widest line of the title plus 12; 0 for a column without a title.
  virtual int GetColumnTitleWidth(int column, CDC* dc);
  // One header column per title, as wide as its saved width or else its title.
  virtual void InsertHeaderColumns(CDC* dc);
  // Each column as wide as its widest visible cell, or its saved width without visible rows, plus 50.
  virtual void AutoSizeColumns(CDC* dc);
  // Restores the header's saved column widths and sort order before the columns are made; true when the list has
  // its layout.
  virtual bool LoadViewSettings();
  // Called with the caret item once the view has laid the list out.
  virtual void ShowSelection(HTREEITEM item);

  // The header resized a column; nothing by default.
  virtual void OnColumnsResized();
  // Puts a list's control for the item's row beside it; lists without one have nothing to place.
  virtual void PlaceEndButton(HTREEITEM item);

  void OnItemToggled(HTREEITEM item) override;
  // Marks the row collapsed by the user when the item is no longer expanded.
  void MarkCollapsed(HTREEITEM item);

  std::vector<std::u16string> columnTitles;
  // Set while the list rebuilds its rows.
  bool updating = false;
  // Pixels at 96 DPI until the view scales it to the screen.
  int headerHeight = 0;
  int viewMode = 0;
  bool subclassed = false;

 protected:
  afx_msg LRESULT OnHeaderColumnsChanged(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void SetColumnWidthNow(int column, int width);
};
