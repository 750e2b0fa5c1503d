/*
 * Drives a list view through LVM_ messages, with rows and columns named by index and larger
 * requests passed as structures by address. Rows, texts and selection are held by the control, so
 * an index is good until an insert, delete or sort moves the rows.
 */
#pragma once

// A list view control object. An owner-drawn list draws its rows through DrawItem, reached by the
// WM_DRAWITEM the list sends its parent.

#include "comctl/ListView.h"
#include "mfc/CHeaderCtrl.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CImageList;

class CListCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column)));
  }
  int GetColumnWidth(int column) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
  }
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
  }
  CHeaderCtrl* GetHeaderCtrl() const;

  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
  int InsertItem(int index, LPCTSTR text);
  // The row index has no argument of its own: it comes from the structure's iItem, so WPARAM stays
  // 0. Answers the index the row got, or -1 on failure.
  int InsertItem(const LVITEMW* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  // The rows after it move up by one, so a loop that deletes several indexes has to run from the
  // highest down.
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  BOOL GetItem(LVITEMW* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const LVITEMW* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItemText(int index, int subItem, LPCTSTR text);
  CString GetItemText(int index, int subItem) const;
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  BOOL SetItemState(int index, UINT state, UINT mask);
  // Searches after the index, so -1 starts at the first row. With rows 1 and 4 selected,
  // LVNI_SELECTED gives 1 from -1, then 4 from 1, then -1 as the end.
  int GetNextItem(int index, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), flags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  int HitTest(LVHITTESTINFO* test) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(test)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
  // The second argument is taken but not sent, so either value gives the same call.
  BOOL EnsureVisible(int index, BOOL) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index)));
  }
  // The callback gets the item data of two rows, not their indexes, and `data` as its third
  // argument, so the rows need their item data set before the sort.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero WPARAM is the mask, and zero means the whole set is replaced: to add one style,
  // combine it with GetExtendedStyle first. Answers the former set.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  CImageList* SetImageList(CImageList* list, int kind);

  // Draws one row of an owner-drawn list; nothing by default.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
