#pragma once

// One row of a skinned tree list: the texts of its columns, its colours and font weight, and how it sorts
// against another row. The row's owner hands it to the list, which owns it from then on.

#include "comctl/TreeView.h"
#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"
#include "mfc/AfxTypes.h"

class CDC;

class CTLItem {
 public:
  struct SortParams {
    int column = 0;
    bool ascending = true;
  };

  explicit CTLItem(int iconIndex);
  virtual ~CTLItem() = default;
  CTLItem(const CTLItem&) = delete;
  CTLItem& operator=(const CTLItem&) = delete;

  virtual bool IsEqual(const CTLItem* other) const;
  // Extra drawing at the end of the row's painting, in the tree's label rectangle of the row's item.
  virtual void Draw(CDC* dc, const RECT& labelRect);
  virtual LPCTSTR GetText(int column) const;
  virtual LPCTSTR GetKey() const;
  // Negative when this row goes first. Empty texts go last in either direction; texts of digits only
  // compare as numbers, largest first when ascending; other texts compare ignoring case.
  virtual int Compare(const CTLItem* other, const SortParams& params) const;

  bool bold = false;
  COLORREF textColor;
  bool ownBackground = false;
  COLORREF backgroundColor = 0;
  bool hasChildren = false;
  int iconIndex;
  bool spansAllColumns = false;
  HTREEITEM treeItem = nullptr;
};
