#pragma once

// The column header of the skinned lists: painted from four skin bitmaps with its own title font, titles
// cut with an ellipsis and a sort mark beside the sort column's title. It keeps the column layout (widths,
// sort column and direction) as a named UI value of the application so that the layout outlives the
// window, and the column bookkeeping the tree lists keep in it (column count, total width and the
// remembered width of each column).

#include <vector>

#include "mfc/CGdiObject.h"
#include "mfc/CHeaderCtrl.h"
#include "mfc/MessageMap.h"

class CDC;

class CSkinHeaderCtrl : public CHeaderCtrl {
 public:
  // What the owner is sent when the columns changed (both arguments 0).
  static constexpr UINT kColumnsChangedMessage = WM_APP + 4;

  // Loads the skin (left edge, background, right edge and separator bitmaps by resource id) and the two sort marks.
  void SetBitmaps(UINT left, UINT background, UINT right, UINT separator);
  // The sum of the widths of the first `columnCount` columns, kept in `totalWidth`.
  void ComputeTotalWidth();
  // 0 when the column's width cannot be read.
  int GetColumnWidth(int index) const;
  // Reads the saved layout into the saved widths and the sort state; nothing without an owner.
  void LoadState();
  // Stores the layout under the owner's control id; nothing without an owner. A hidden column (width 0)
  // is stored with the width it had.
  void SaveState();

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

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

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()

 private:
  struct PaintScale {
    int sourceHeight;
    int drawnHeight;
  };

  void GiveWindowFont();
  void PaintSkin(CDC& dc, CDC& bitmaps, const CRect& client, PaintScale scale);
  void PaintColumn(CDC& dc, CDC& bitmaps, int index, PaintScale scale);
  void PaintSortMark(CDC& dc, CDC& bitmaps, const CRect& column);
};
