/*
 * Turns method calls into list-view messages, packing the arguments into LVCOLUMNW and LVITEMW
 * structures whose mask fields say which members count. Drawing runs the other way: a WM_DRAWITEM
 * handed to OnChildNotify ends in the DrawItem override.
 */
#include "mfc/CListCtrl.h"

#include "mfc/CImageList.h"

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMNW info{.mask = LVCF_TEXT | LVCF_FMT, .fmt = format, .pszText = const_cast<LPWSTR>(heading)};
  // A negative width or subItem means not given; its flag stays out of the mask and the control
  // ignores the field.
  if (width >= 0) {
    info.mask |= LVCF_WIDTH;
    info.cx = width;
  }
  if (subItem >= 0) {
    info.mask |= LVCF_SUBITEM;
    info.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return CWnd::FromHandleAs<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
  const LVITEMW item{.mask = LVIF_TEXT, .iItem = index, .pszText = const_cast<LPWSTR>(text)};
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
  // This message takes the row from wParam and needs no mask.
  const LVITEMW item{.iSubItem = subItem, .pszText = const_cast<LPWSTR>(text)};
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // The capacity includes the terminator, so text beyond 1023 characters is cut.
  constexpr int kCapacity = 1024;
  CString text;
  LVITEMW item{.iSubItem = subItem, .pszText = text.GetBuffer(kCapacity), .cchTextMax = kCapacity};
  SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // Sets the string's length from the terminator the control wrote; the buffer pointer must not be
  // used afterwards.
  text.ReleaseBuffer();
  return text;
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMW item{.mask = LVIF_PARAM, .iItem = index};
  // Zero means either a failed read or a stored zero.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  const LVITEMW item{.mask = LVIF_PARAM, .iItem = index, .lParam = static_cast<LPARAM>(data)};
  return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  // Only bits in the mask change: a mask of selected and focused with a state of selected selects
  // the item and takes its focus away. An index of -1 applies to all items.
  const LVITEMW item{.state = state, .stateMask = mask};
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (rect == nullptr) {
    return FALSE;
  }
  // The message reads the wanted part of the item from left, then overwrites the whole rectangle
  // with the answer.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
              reinterpret_cast<LPARAM>(list != nullptr ? list->GetSafeHandle() : nullptr));
  // The previous list's object is not tracked here: callers keep their own.
  return nullptr;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) {
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  // TRUE marks the message as handled, so the parent does no drawing of its own.
  return TRUE;
}
