/*
 * Drives a tree view through TVM_ messages, naming items by handle. The navigation calls go
 * through GetNextItem with different TVGN_ relations, so a walk takes GetRootItem, then
 * GetChildItem and GetNextSiblingItem until they give nullptr. Items, texts and selection stay in
 * the control, and a handle is good until its item or an ancestor is deleted.
 */
#pragma once

// A tree view control object.

#include "comctl/TreeView.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CImageList;

class CTreeCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // With the defaults the item becomes a top-level one, after its existing siblings.
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
  }
  // The item's whole subtree goes with it, so a loop over siblings has to fetch the next one
  // before deleting.
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, Param(item))); }
  // TVI_ROOT stands above the top-level items, so deleting it empties the tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT action) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, action, Param(item))); }
  HTREEITEM GetNextItem(HTREEITEM item, UINT relation) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, relation, Param(item)));
  }
  // This relation needs no starting item, hence the nullptr; the same holds for the selected and
  // first visible items below.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  // TVGN_CARET makes the item the selected one; nullptr clears the selection.
  BOOL SelectItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, Param(item))); }
  BOOL GetItem(TVITEMW* item) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const TVITEMW* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  CString GetItemText(HTREEITEM item) const;
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  // The handle travels in WPARAM here because the mask takes LPARAM, so Param is not used.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  // Looks for a real child, so an item merely marked through cChildren as having some answers
  // FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
  SHORT SetItemHeight(SHORT height) {
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height)));
  }
  UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
  void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, Param(item))); }
  // Sorts the direct children of the structure's hParent, not deeper levels; the callback compares
  // the items' lParam values.
  BOOL SortChildrenCB(LPTVSORTCB sort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
  }
  CImageList* SetImageList(CImageList* list, int kind);

 private:
  static LPARAM Param(HTREEITEM item) { return reinterpret_cast<LPARAM>(item); }
};
