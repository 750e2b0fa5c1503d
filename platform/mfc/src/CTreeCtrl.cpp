/*
 * Wraps the tree view control: each method fills a native structure and hands it to the control
 * through a message or a helper of the class. The mask in each TVITEMW names the fields that
 * count, so a field set without its mask bit is ignored.
 */
#include "mfc/CTreeCtrl.h"

#include "mfc/CImageList.h"

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_TREEVIEWW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert{.hParent = parent, .hInsertAfter = after};
  // The structure is shared with calls that write text, hence its non-const pointer; inserting
  // only reads from it.
  insert.item = TVITEMW{.mask = TVIF_TEXT, .pszText = const_cast<LPWSTR>(text)};
  return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // The capacity includes the terminator, so at most 1023 units of an item's text are returned.
  constexpr int kCapacity = 1024;
  CString text;
  TVITEMW get{.mask = TVIF_TEXT, .hItem = item, .pszText = text.GetBuffer(kCapacity), .cchTextMax = kCapacity};
  if (!GetItem(&get)) {
    // Ending the buffer at its first unit makes ReleaseBuffer produce an empty string when the
    // query fails.
    get.pszText[0] = u'\0';
  }
  text.ReleaseBuffer();
  return text;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMW get{.mask = TVIF_PARAM, .hItem = item};
  // A result of 0 can mean either a failed query or a stored value of 0.
  return GetItem(&get) ? static_cast<DWORD_PTR>(get.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  const TVITEMW set{.mask = TVIF_PARAM, .hItem = item, .lParam = static_cast<LPARAM>(data)};
  return SetItem(&set);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  // Only the state bits set in mask change; the others keep their value.
  const TVITEMW set{.mask = TVIF_STATE, .hItem = item, .state = state, .stateMask = mask};
  return SetItem(&set);
}

// TVM_GETITEMRECT takes its input from the memory it writes to: the item handle is stored at the
// start of rect and then overwritten by the answer. With textOnly the rectangle covers just the
// label, otherwise the whole line.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (rect == nullptr) {
    return FALSE;
  }
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO test{.pt = point};
  const auto item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&test)));
  if (flags != nullptr) {
    *flags = test.flags;
  }
  return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
  SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind),
              reinterpret_cast<LPARAM>(list != nullptr ? list->GetSafeHandle() : nullptr));
  // The previous list's object is not tracked here: callers keep their own.
  return nullptr;
}
