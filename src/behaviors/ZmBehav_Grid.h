#pragma once

// Turns an HTML table into a list control: fixed header rows, one current row and a set of checked rows,
// single or multiple selection with a range anchor, mouse and keyboard navigation, sorting by a click on a
// header cell, the column widths and sort column remembered per table, columns that can be hidden, and a
// notification to the host window at each selection change. One shared object serves every table that
// names it, so everything about a table is found again from its element at each event.

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"

class ZmBehav_Grid : public ZmBehav {
 public:
  static constexpr UINT kGridEvents = HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS;
  // The data word of the record the window receives when the selection changed (on the default route).
  static constexpr DWORD kSelectionChangedData = 10002;

  ZmBehav_Grid();
  ZmBehav_Grid(const char* name, UINT subscription);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keyStates) override;

  virtual htmlayout::dom::element GetTable(HELEMENT element);
  virtual void OnHeaderClick(HELEMENT table, HELEMENT cell);
  virtual void NotifyParentWindow(HELEMENT table);
  // `doubleClick` and `target` are for subclasses.
  virtual void SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick, HELEMENT target);
  virtual void ScrollRowIntoView(HELEMENT row);
  virtual htmlayout::dom::element GetRow(HELEMENT table, HELEMENT element);
  virtual htmlayout::dom::element GetCell(HELEMENT row, HELEMENT element);
  virtual void ClearCheckedRows(HELEMENT table, bool checkAll);
  virtual void SetRowChecked(HELEMENT row, bool on);
  virtual void SortRows(HELEMENT table, int column);
  virtual void RemoveCheckedRows(HELEMENT table);
  // `column` counts from 1, as CSS does.
  virtual void SetColumnVisible(HELEMENT table, int column, bool hidden, bool update);
  // Defaults for the settings property lists: the first does nothing, the second only lets the element go.
  virtual void OnPropertyListEvent(HELEMENT table, HELEMENT row, UINT code, UINT_PTR data);
  virtual void ReleasePropertyListElement(htmlayout::dom::element element);

  static int GetFixedRows(HELEMENT table);
  static bool IsElementHidden(HELEMENT element);

  int SortColumn() const { return sortColumn_; }
  bool IsAscending() const { return ascending_; }
  int CheckedCount() const { return checkedCount_; }

  // Orders two rows by the text of their cells at the column: UTF-16 code units, case counting.
  class row_sorter : public htmlayout::dom::element::comparator {
   public:
    row_sorter(int column, bool ascending) : column_(column), ascending_(ascending) {}
    int compare(const htmlayout::dom::element& first, const htmlayout::dom::element& second) override;

   private:
    int column_;
    bool ascending_;
  };

 protected:
  static bool IsMultiple(HELEMENT table);
  void SetCheckedRowButtons(HELEMENT table, bool on);
  static bool IsRowButtonChecked(HELEMENT row);

  int sortColumn_ = -1;
  bool ascending_ = true;
  int checkedCount_ = 0;

 private:
  static size_t GetAnchorIndex(HELEMENT table);
  static void SetAnchor(HELEMENT table, size_t index);
  void SelectRange(HELEMENT table, size_t index);
  // 0 outside a header row, 1 at a cell's left edge, 2 at its right edge, 3 inside it.
  int HitTestHeader(HELEMENT table, HELEMENT target, HELEMENT row, int x);
  BOOL HandleInnerHandledPress(HELEMENT table, HELEMENT row, const MOUSE_PARAMS& params);
  BOOL HandleMainButton(HELEMENT element, HELEMENT table, HELEMENT row, const MOUSE_PARAMS& params);
  void MoveToRow(HELEMENT table, UINT code, UINT keyStates);
  void PageToRow(HELEMENT table, UINT code, UINT keyStates);
  void RestoreLayout(HELEMENT table);
  void SaveLayout(HELEMENT table);
  void MarkSortedHeader(HELEMENT cell);
};
