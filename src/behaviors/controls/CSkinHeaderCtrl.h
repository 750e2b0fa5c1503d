#pragma once

// The column header of the skinned lists: the skin bitmaps it is painted from, its fonts, the sort mark's
// column and direction, and the column bookkeeping the tree lists keep in it (column count, total width
// and the remembered width of each column).

#include <vector>

#include "mfc/CGdiObject.h"
#include "mfc/CHeaderCtrl.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
 public:
  // Loads the skin (left edge, background, right edge and separator bitmaps by resource id) and the two sort marks.
  void SetBitmaps(UINT left, UINT background, UINT right, UINT separator);
  // The sum of the widths of the first `columnCount` columns, kept in `totalWidth`.
  void ComputeTotalWidth();
  // 0 when the column's width cannot be read.
  int GetColumnWidth(int index) const;

  CWnd* owner = nullptr;
  bool fontPending = true;
  // -1 shows no sort mark; 0 and 1 are the two directions.
  int sortDirection = -1;
  bool multiLineTitles = false;
  CFont titleFont;
  // In tenths of a point.
  int fontSize = 90;
  int sortColumn = 0;
  CFont windowFont;
  int totalWidth = 0;
  // The columns inserted through the tree lists; the plain list leaves it 0.
  int columnCount = 0;
  std::vector<int> savedWidths;
  CBitmap leftEdge;
  CBitmap background;
  CBitmap separator;
  CBitmap rightEdge;
  CBitmap sortMarkDirection1;
  CBitmap sortMarkDirection0;
};
