#pragma once

// The "SysTreeView32" class (see comctl/TreeView.h). Items live in a table by handle; the root is an item
// of the table too (TVI_ROOT), so every item has a parent whose children list holds it.

#include <map>
#include <string>
#include <vector>

#include "comctl/TreeView.h"
#include "win32/Win32.h"

namespace comctl {

class TreeViewControl {
 public:
  TreeViewControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  struct Node {
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> children;
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    int childrenCount = 0;  // what the caller said (TVIF_CHILDREN); the real children count too
    LPARAM data = 0;
    UINT state = 0;
  };
  struct RowParts {  // x offsets along one row
    int indentEnd = 0;
    int buttonStart = 0;
    int stateStart = 0;
    int iconStart = 0;
    int labelStart = 0;
    int labelEnd = 0;
  };

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
  Node* Find(HTREEITEM item);
  const Node* Find(HTREEITEM item) const;
  bool Expandable(const Node& node) const;

  // Geometry.
  std::vector<HTREEITEM> VisibleItems() const;
  int RowOf(HTREEITEM item) const;  // -1 when under a collapsed ancestor
  int Depth(HTREEITEM item) const;
  int RowsPerPage() const;
  RowParts PartsOf(HTREEITEM item) const;
  int LabelWidth(const Node& node) const;
  int ImageWidth(int list) const;
  bool ItemRect(HTREEITEM item, bool labelOnly, RECT& rect) const;
  TVHITTESTINFO HitTest(POINT point) const;

  // Items.
  HTREEITEM Insert(const TVINSERTSTRUCTW& insert);
  size_t InsertPosition(const Node& parent, HTREEITEM after, const std::u16string& text) const;
  bool Delete(HTREEITEM item);
  void DeleteBelow(HTREEITEM item);
  bool GetItem(TVITEMW& item) const;
  bool SetItem(const TVITEMW& item);
  HTREEITEM Next(HTREEITEM item, UINT relation) const;
  bool SortChildren(const TVSORTCB& sort);

  // Expanding and selecting.
  bool Expand(HTREEITEM item, UINT action);
  bool Select(HTREEITEM item, UINT relation, UINT cause);
  bool SelectCaret(HTREEITEM item, UINT cause);
  void EnsureVisible(HTREEITEM item);
  TVITEMW Describe(HTREEITEM item) const;

  // Scrolling.
  void ScrollTo(int top);
  void OnScroll(WPARAM request);
  void UpdateScrollBar();

  // Input and painting.
  void OnButtonDown(UINT message, POINT point);
  void OnKeyDown(WPARAM key);
  static void PaintButtonSign(HDC dc, const RECT& button, bool expanded);
  void Paint();

  HWND window_;
  std::map<HTREEITEM, Node> nodes_;
  uintptr_t nextHandle_ = 0x1000;
  HTREEITEM caret_ = nullptr;
  HTREEITEM dropTarget_ = nullptr;
  HANDLE imageLists_[3] = {};
  HFONT font_ = nullptr;
  int itemHeight_ = kTreeItemHeight;
  int indent_ = kTreeIndent;
  int top_ = 0;
};

}  // namespace comctl
