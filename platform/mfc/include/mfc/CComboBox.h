/*
 * Wraps a combo box window: the inline methods turn each call into one CB_ message and cast the
 * reply back. The object keeps no list of its own, so the control holds the items, selection and
 * item data.
 */
#pragma once

// A combo box control object.

#include "comctl/ComboBox.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CComboBox : public CWnd {
 public:
  using CWnd::Create;
  // Declaring this overload would hide the inherited Create, which the using declaration above
  // brings back.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The text pointer travels as an LPARAM number, so it must stay valid until SendMessage returns.
  int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, LPCTSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  // Answers CB_ERR (-1) when nothing is selected, so check it before using it as an index.
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  void GetLBText(int index, CString& text) const;
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  // The search starts behind `after`; pass -1 to begin with the first item.
  int FindStringExact(int after, LPCTSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
  }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};
