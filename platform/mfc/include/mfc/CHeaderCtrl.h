/*
 * Wraps a header control's HDM_ messages in typed calls. Items are named by index, which stays the
 * same when columns are shown in another order, and the order calls translate between index and
 * display position. Item and rectangle structures travel by address in LPARAM.
 */
#pragma once

// A header control object.

#include "comctl/Header.h"
#include "mfc/CWnd.h"

class CHeaderCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  int InsertItem(int index, HDITEMW* item) {
    return static_cast<int>(SendMessage(HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL GetItem(int index, HDITEMW* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, HDITEMW* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int HitTest(LPHDHITTESTINFO test) {
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(test)));
  }
  // Maps a display position to an item index. With items 0, 1 and 2 shown as 2, 0, 1, order 0
  // gives 2.
  int OrderToIndex(int order) const {
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(order)));
  }
  BOOL GetOrderArray(int* order, int count) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
  }
  // Takes the count first and the array second, the reverse of GetOrderArray; both send the count
  // in WPARAM.
  BOOL SetOrderArray(int count, int* order) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
  }
};
