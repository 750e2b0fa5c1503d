/*
 * Keeps a tree of items in a handle-keyed table and serves tree view messages on it. Handle
 * dispatches each message. Rows are not stored: VisibleItems derives them from the expanded
 * states, and hit testing, scrolling and painting work on that list. top_ is the index of the
 * first row shown and changes only in ScrollTo, which clamps it, so code that can shrink the row
 * list or resize the page calls it afterwards. Expanding, selecting and deleting notify the parent
 * window, whose handler may change the tree, so Expand and SelectCaret look their nodes up again.
 */
#include "TreeViewControl.h"

#include <algorithm>
#include <utility>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "StableSort.h"
#include "TextBuffer.h"
#include "comctl/ScrollBars.h"
#include "crt/CaseFold.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/Text.h"

namespace comctl {
namespace {

POINT PointOf(LPARAM value) { return POINT{GET_X_LPARAM(value), GET_Y_LPARAM(value)}; }

constexpr int kLabelPadding = 2;  // either side of a label's text

// The index sits in bits 12 to 15: a state of 0x2000 gives 2, and 0 means no state image.
UINT StateImageOf(UINT state) { return (state & TVIS_STATEIMAGEMASK) >> 12; }

}  // namespace

// The root entry must exist before any message, since the row and sibling code reads it with at(),
// which throws on a missing key.
TreeViewControl::TreeViewControl(HWND window, const CREATESTRUCTW&) : window_(window) { nodes_[TVI_ROOT] = Node{}; }

void TreeViewControl::Register() { RegisterControlClass(WC_TREEVIEWW, ControlProcedure<TreeViewControl>); }

LRESULT TreeViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case TVM_INSERTITEMW:
      return lParam ? reinterpret_cast<LRESULT>(Insert(*reinterpret_cast<const TVINSERTSTRUCTW*>(lParam))) : 0;
    case TVM_DELETEITEM:
      return Delete(item);
    case TVM_EXPAND:
      return Expand(item, static_cast<UINT>(wParam));
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // The caller passes the handle in the first bytes of the rectangle it wants filled, so it is
      // read out by value before ItemRect overwrites that memory.
      return rect && ItemRect(*reinterpret_cast<HTREEITEM*>(rect), wParam != 0, *rect);
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(nodes_.size() - 1);
    case TVM_GETINDENT:
      return indent_;
    case TVM_SETINDENT:
      indent_ = std::max(static_cast<int>(wParam), 0);
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case TVM_SETIMAGELIST: {
      if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) {
        return 0;
      }
      return reinterpret_cast<LRESULT>(std::exchange(imageLists_[wParam], reinterpret_cast<HANDLE>(lParam)));
    }
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL || wParam == TVSIL_STATE ? reinterpret_cast<LRESULT>(imageLists_[wParam]) : 0;
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(item, static_cast<UINT>(wParam)));
    case TVM_SELECTITEM:
      return Select(item, static_cast<UINT>(wParam), TVC_UNKNOWN);
    case TVM_GETVISIBLECOUNT:
      return RowsPerPage();
    case TVM_HITTEST: {
      auto& test = *reinterpret_cast<TVHITTESTINFO*>(lParam);
      test = HitTest(test.pt);
      return reinterpret_cast<LRESULT>(test.hItem);
    }
    case TVM_ENSUREVISIBLE:
      EnsureVisible(item);
      return TRUE;
    case TVM_SORTCHILDRENCB:
      return lParam && SortChildren(*reinterpret_cast<const TVSORTCB*>(lParam));
    case TVM_SETITEMHEIGHT: {
      const int before = itemHeight_;
      // Zero or a negative height restores the default. ScrollTo then clamps top_ again, because
      // the page now holds a different number of rows.
      itemHeight_ = static_cast<int>(wParam) > 0 ? static_cast<int>(wParam) : kTreeItemHeight;
      ScrollTo(top_);
      return before;
    }
    case TVM_GETITEMHEIGHT:
      return itemHeight_;
    case TVM_GETITEMSTATE: {
      const Node* node = Find(reinterpret_cast<HTREEITEM>(wParam));
      return node ? node->state & static_cast<UINT>(lParam) : 0;
    }
    case TVM_GETITEMW:
      return lParam && GetItem(*reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW:
      return lParam && SetItem(*reinterpret_cast<const TVITEMW*>(lParam));
    case WM_SIZE:
      ScrollTo(top_);
      return 0;
    case WM_VSCROLL:
      OnScroll(wParam);
      return 0;
    case WM_MOUSEWHEEL:
      // Three rows a notch, the home system's setting.
      ScrollTo(top_ - static_cast<SHORT>(HIWORD(wParam)) / 120 * 3);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, PointOf(lParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

// Answers null for the root and for unknown handles. Null is never a key, so caret_ and
// dropTarget_ can be passed unchecked. The pointer survives changes to other items, as std::map
// does not move its nodes, but not the erasure of its own.
TreeViewControl::Node* TreeViewControl::Find(HTREEITEM item) {
  const auto found = nodes_.find(item);
  return found == nodes_.end() || item == TVI_ROOT ? nullptr : &found->second;
}

const TreeViewControl::Node* TreeViewControl::Find(HTREEITEM item) const {
  const auto found = nodes_.find(item);
  return found == nodes_.end() || item == TVI_ROOT ? nullptr : &found->second;
}

// A declared count is enough, so a parent window can show a button first and insert the children
// when TVN_ITEMEXPANDINGW arrives.
bool TreeViewControl::Expandable(const Node& node) const { return !node.children.empty() || node.childrenCount > 0; }

// ---- Geometry.

std::vector<HTREEITEM> TreeViewControl::VisibleItems() const {
  // Walks depth first with a stack. Children are pushed in reverse so that the first is popped
  // first: with roots A (expanded, holding A1 and A2) and B, the stack starts as B, A and the rows
  // come out A, A1, A2, B. Rows scrolled out of the window are included.
  std::vector<HTREEITEM> rows;
  std::vector<HTREEITEM> pending(nodes_.at(TVI_ROOT).children.rbegin(), nodes_.at(TVI_ROOT).children.rend());
  while (!pending.empty()) {
    const HTREEITEM item = pending.back();
    pending.pop_back();
    rows.push_back(item);
    const Node& node = nodes_.at(item);
    if (node.state & TVIS_EXPANDED) {
      pending.insert(pending.end(), node.children.rbegin(), node.children.rend());
    }
  }
  return rows;
}

int TreeViewControl::RowOf(HTREEITEM item) const {
  const auto rows = VisibleItems();
  const auto found = std::find(rows.begin(), rows.end(), item);
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

int TreeViewControl::Depth(HTREEITEM item) const {
  int depth = 0;
  for (HTREEITEM parent = nodes_.at(item).parent; parent != TVI_ROOT; parent = nodes_.at(parent).parent) {
    ++depth;
  }
  return depth;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. A window lower than one
// row gives 0, which OnScroll raises to 1 so that paging still moves.
int TreeViewControl::RowsPerPage() const {
  RECT client;
  GetClientRect(window_, &client);
  return std::max(0, static_cast<int>(client.bottom) / std::max(itemHeight_, 1));
}

int TreeViewControl::ImageWidth(int list) const {
  int width = 0;
  int height = 0;
  return imageLists_[list] && ImageList_GetIconSize(static_cast<HIMAGELIST>(imageLists_[list]), &width, &height) ? width
                                                                                                                 : 0;
}

// Measures with the control's own font, and puts the earlier one back before the device context is
// released. A text 30 pixels wide gives 34 with its padding.
int TreeViewControl::LabelWidth(const Node& node) const {
  HDC dc = GetDC(window_);
  const HGDIOBJ previous = font_ ? SelectObject(dc, font_) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, node.text.c_str(), static_cast<int>(node.text.size()), &size);
  if (previous) {
    SelectObject(dc, previous);
  }
  ReleaseDC(window_, dc);
  return static_cast<int>(size.cx) + 2 * kLabelPadding;
}

// Lays out the zones of a row from left to right; an absent part gets zero width. With an indent
// of 20, TVS_LINESATROOT and TVS_HASBUTTONS, an expandable item at depth 1 has 2 levels, indentEnd
// 40 and buttonStart 20. Paint and HitTest share these offsets, which keeps clicks in line with
// what is drawn.
TreeViewControl::RowParts TreeViewControl::PartsOf(HTREEITEM item) const {
  const Node& node = nodes_.at(item);
  const int levels = Depth(item) + ((Style() & TVS_LINESATROOT) ? 1 : 0);
  RowParts parts;
  parts.indentEnd = levels * indent_;
  parts.buttonStart =
      levels > 0 && (Style() & TVS_HASBUTTONS) && Expandable(node) ? parts.indentEnd - indent_ : parts.indentEnd;
  parts.stateStart = parts.indentEnd;
  parts.iconStart = parts.stateStart + (StateImageOf(node.state) != 0 ? ImageWidth(TVSIL_STATE) : 0);
  parts.labelStart = parts.iconStart + ImageWidth(TVSIL_NORMAL);
  parts.labelEnd = parts.labelStart + LabelWidth(node);
  return parts;
}

// Fails for the root, unknown handles and items under a collapsed ancestor, leaving rect
// untouched. Rows scrolled off still succeed: with top_ 5 and rows of 16, row 3 has a top of -32.
bool TreeViewControl::ItemRect(HTREEITEM item, bool labelOnly, RECT& rect) const {
  const int row = Find(item) ? RowOf(item) : -1;
  if (row < 0) {
    return false;
  }
  RECT client;
  GetClientRect(window_, &client);
  const int top = (row - top_) * itemHeight_;
  rect = RECT{0, top, client.right, top + itemHeight_};
  if (labelOnly) {
    const RowParts parts = PartsOf(item);
    rect.left = parts.labelStart;
    rect.right = parts.labelEnd;
  }
  return true;
}

TVHITTESTINFO TreeViewControl::HitTest(POINT point) const {
  TVHITTESTINFO test{.pt = point};
  RECT client;
  GetClientRect(window_, &client);
  test.flags = (point.y < client.top ? TVHT_ABOVE : 0) | (point.y >= client.bottom ? TVHT_BELOW : 0) |
               (point.x < client.left ? TVHT_TOLEFT : 0) | (point.x >= client.right ? TVHT_TORIGHT : 0);
  if (test.flags != 0) {
    return test;
  }
  const auto rows = VisibleItems();
  const int row = top_ + point.y / std::max(itemHeight_, 1);
  if (row >= static_cast<int>(rows.size())) {
    test.flags = TVHT_NOWHERE;
    return test;
  }
  test.hItem = rows[static_cast<size_t>(row)];
  const RowParts parts = PartsOf(test.hItem);
  // The zones are tested from left to right, so each test needs only the right edge of its zone,
  // and an empty zone never matches.
  if (point.x < parts.buttonStart) {
    test.flags = TVHT_ONITEMINDENT;
  } else if (point.x < parts.indentEnd) {
    test.flags = TVHT_ONITEMBUTTON;
  } else if (point.x < parts.iconStart) {
    test.flags = TVHT_ONITEMSTATEICON;
  } else if (point.x < parts.labelStart) {
    test.flags = TVHT_ONITEMICON;
  } else if (point.x < parts.labelEnd) {
    test.flags = TVHT_ONITEMLABEL;
  } else {
    test.flags = TVHT_ONITEMRIGHT;
  }
  return test;
}

// ---- Items.

HTREEITEM TreeViewControl::Insert(const TVINSERTSTRUCTW& insert) {
  const HTREEITEM parentItem = insert.hParent == nullptr ? TVI_ROOT : insert.hParent;
  const auto parent = nodes_.find(parentItem);
  if (parent == nodes_.end()) {
    return nullptr;
  }
  Node node;
  node.parent = parentItem;
  const TVITEMW& item = insert.item;
  node.text = (item.mask & TVIF_TEXT) ? TextOf(item.pszText) : std::u16string();
  node.image = (item.mask & TVIF_IMAGE) ? item.iImage : 0;
  node.selectedImage = (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : 0;
  node.childrenCount = (item.mask & TVIF_CHILDREN) ? item.cChildren : 0;
  node.data = (item.mask & TVIF_PARAM) ? item.lParam : 0;
  // The selected bit is dropped because SelectCaret has to keep it in step with caret_.
  node.state = (item.mask & TVIF_STATE) ? item.state & item.stateMask & ~TVIS_SELECTED : 0;
  const size_t position = InsertPosition(parent->second, insert.hInsertAfter, node.text);
  // Handles are counters, not addresses: 0x1000, 0x1004 and so on. They are not reused after a
  // delete, so a stale one fails in Find instead of naming another item.
  const auto handle = reinterpret_cast<HTREEITEM>(nextHandle_);
  nextHandle_ += 4;
  parent->second.children.insert(parent->second.children.begin() + static_cast<std::ptrdiff_t>(position), handle);
  nodes_.emplace(handle, std::move(node));
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, TRUE);
  return handle;
}

// TVI_SORT goes before the first sibling with a greater text, hence after equal ones: c into A, C,
// D gives 2. This relies on the siblings being in order already. TVI_LAST and unknown handles are
// not found in the list and land at the end.
size_t TreeViewControl::InsertPosition(const Node& parent, HTREEITEM after, const std::u16string& text) const {
  const auto& siblings = parent.children;
  if (after == TVI_FIRST) {
    return 0;
  }
  if (after == TVI_SORT) {
    const auto found = std::find_if(siblings.begin(), siblings.end(), [&](HTREEITEM sibling) {
      return crt::CompareIgnoreAsciiCase(nodes_.at(sibling).text, text) > 0;
    });
    return static_cast<size_t>(found - siblings.begin());
  }
  const auto found = std::find(siblings.begin(), siblings.end(), after);
  return found == siblings.end() ? siblings.size() : static_cast<size_t>(found - siblings.begin()) + 1;
}

// The root or a null handle empties the tree but keeps the root entry. Otherwise the descendants
// go first, each through Delete with its own notification, so a child is reported before its
// parent.
bool TreeViewControl::Delete(HTREEITEM item) {
  if (item == TVI_ROOT || item == nullptr) {
    DeleteBelow(TVI_ROOT);
  } else if (Find(item)) {
    DeleteBelow(item);
    std::erase(nodes_.at(nodes_.at(item).parent).children, item);
    // Filled while the node still exists but sent after it is gone: the handler gets the data in
    // itemOld and can no longer find the item.
    NMTREEVIEWW notification{.itemOld = Describe(item)};
    nodes_.erase(item);
    NotifyParent(window_, notification.hdr, TVN_DELETEITEMW);
  } else {
    return false;
  }
  if (!Find(caret_)) {
    caret_ = nullptr;
  }
  if (!Find(dropTarget_)) {
    dropTarget_ = nullptr;
  }
  ScrollTo(top_);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

// Takes children from the back, where erasing shifts no siblings, and reads the list afresh each
// round because Delete changes it.
void TreeViewControl::DeleteBelow(HTREEITEM item) {
  while (!nodes_.at(item).children.empty()) {
    Delete(nodes_.at(item).children.back());
  }
}

// A handle that Find rejects gives a zeroed item; SelectCaret counts on this when there is no old
// or new caret.
TVITEMW TreeViewControl::Describe(HTREEITEM item) const {
  const Node* node = Find(item);
  if (node == nullptr) {
    return TVITEMW{};
  }
  return TVITEMW{.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM,
                 .hItem = item,
                 .state = node->state,
                 .stateMask = ~0U,
                 .lParam = node->data};
}

bool TreeViewControl::GetItem(TVITEMW& item) const {
  const Node* node = Find(item.hItem);
  if (node == nullptr) {
    return false;
  }
  if (item.mask & TVIF_TEXT) {
    CopyToBuffer(node->text, item.pszText, item.cchTextMax);
  }
  if (item.mask & TVIF_IMAGE) {
    item.iImage = node->image;
  }
  if (item.mask & TVIF_SELECTEDIMAGE) {
    item.iSelectedImage = node->selectedImage;
  }
  if (item.mask & TVIF_CHILDREN) {
    item.cChildren = node->children.empty() ? node->childrenCount : static_cast<int>(node->children.size());
  }
  if (item.mask & TVIF_PARAM) {
    item.lParam = node->data;
  }
  if (item.mask & TVIF_STATE) {
    item.state = node->state & item.stateMask;
  }
  return true;
}

bool TreeViewControl::SetItem(const TVITEMW& item) {
  Node* node = Find(item.hItem);
  if (node == nullptr) {
    return false;
  }
  if (item.mask & TVIF_TEXT) {
    node->text = TextOf(item.pszText);
  }
  if (item.mask & TVIF_IMAGE) {
    node->image = item.iImage;
  }
  if (item.mask & TVIF_SELECTEDIMAGE) {
    node->selectedImage = item.iSelectedImage;
  }
  if (item.mask & TVIF_CHILDREN) {
    node->childrenCount = item.cChildren;
  }
  if (item.mask & TVIF_PARAM) {
    node->data = item.lParam;
  }
  if (item.mask & TVIF_STATE) {
    // Selection and expansion have their own paths with their notifications.
    const UINT mask = item.stateMask & ~TVIS_SELECTED;
    node->state = (node->state & ~mask) | (item.state & mask);
    // The mask lets TVIS_EXPANDED through, so the number of rows may have changed and top_ needs
    // clamping.
    ScrollTo(top_);
  }
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

HTREEITEM TreeViewControl::Next(HTREEITEM item, UINT relation) const {
  const auto& roots = nodes_.at(TVI_ROOT).children;
  switch (relation) {
    case TVGN_ROOT:
      return roots.empty() ? nullptr : roots.front();
    case TVGN_CARET:
      return caret_;
    case TVGN_DROPHILITE:
      return dropTarget_;
    case TVGN_FIRSTVISIBLE: {
      const auto rows = VisibleItems();
      return top_ < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top_)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto rows = VisibleItems();
      return rows.empty() ? nullptr : rows.back();
    }
    default:
      break;
  }
  const Node* node = Find(item);
  if (node == nullptr) {
    return nullptr;
  }
  if (relation == TVGN_PARENT) {
    return node->parent == TVI_ROOT ? nullptr : node->parent;
  }
  if (relation == TVGN_CHILD) {
    return node->children.empty() ? nullptr : node->children.front();
  }
  const bool forward = relation == TVGN_NEXT || relation == TVGN_NEXTVISIBLE;
  // Siblings for the plain relations, rows for the visible ones. Mixing a stored list with a
  // returned one makes the conditional yield a temporary copy; the reference keeps it alive to the
  // end of the function, so the iterators below stay valid.
  const auto& list =
      relation == TVGN_NEXT || relation == TVGN_PREVIOUS ? nodes_.at(node->parent).children : VisibleItems();
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) {
    return nullptr;
  }
  if (forward) {
    return found + 1 == list.end() ? nullptr : *(found + 1);
  }
  return found == list.begin() ? nullptr : *(found - 1);
}

bool TreeViewControl::SortChildren(const TVSORTCB& sort) {
  const HTREEITEM parentItem = sort.hParent == nullptr ? TVI_ROOT : sort.hParent;
  const auto parent = nodes_.find(parentItem);
  if (parent == nodes_.end() || sort.lpfnCompare == nullptr) {
    return false;
  }
  // Only the handles in the parent's list move; deeper levels keep their order. The callback gets
  // the items' data values, not their handles.
  StableMergeSort(parent->second.children, [&](HTREEITEM first, HTREEITEM second) {
    return sort.lpfnCompare(nodes_.at(first).data, nodes_.at(second).data, sort.lParam);
  });
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

// ---- Expanding and selecting.

bool TreeViewControl::Expand(HTREEITEM item, UINT action) {
  Node* node = Find(item);
  if (node == nullptr) {
    return false;
  }
  const bool expanded = (node->state & TVIS_EXPANDED) != 0;
  // TVE_TOGGLE is 3, the bits of TVE_COLLAPSE (1) and TVE_EXPAND (2) together, so it also serves
  // as the mask that strips other flags.
  const UINT code = action & TVE_TOGGLE;
  const bool expand = code == TVE_TOGGLE ? !expanded : code == TVE_EXPAND;
  // A request that changes nothing ends here without notifications, as does expanding an item with
  // neither real nor declared children.
  if (code == 0 || expand == expanded || (expand && !Expandable(*node))) {
    return false;
  }
  NMTREEVIEWW notification{.action = expand ? TVE_EXPAND : TVE_COLLAPSE, .itemNew = Describe(item)};
  if (NotifyParent(window_, notification.hdr, TVN_ITEMEXPANDINGW) != 0) {
    return false;
  }
  node = Find(item);  // the parent may have added or removed items meanwhile
  if (node == nullptr) {
    return false;
  }
  node->state = expand ? node->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE : node->state & ~TVIS_EXPANDED;
  // Collapsing may hide the caret; RowOf then gives -1 and the selection moves up to the collapsed
  // item. Before the state change above, the caret would still have had a row.
  if (!expand && caret_ != nullptr && caret_ != item && RowOf(caret_) < 0) {
    SelectCaret(item, TVC_UNKNOWN);
  }
  notification.itemNew = Describe(item);
  NotifyParent(window_, notification.hdr, TVN_ITEMEXPANDEDW);
  ScrollTo(top_);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

bool TreeViewControl::Select(HTREEITEM item, UINT relation, UINT cause) {
  // Null is let through: it clears the caret or the drop target, and with TVGN_FIRSTVISIBLE it
  // scrolls to the top, as RowOf gives -1 and ScrollTo clamps that to 0.
  if (item != nullptr && !Find(item)) {
    return false;
  }
  switch (relation) {
    case TVGN_CARET:
      return SelectCaret(item, cause);
    case TVGN_DROPHILITE:
      if (Node* before = Find(dropTarget_)) {
        before->state &= ~TVIS_DROPHILITED;
      }
      dropTarget_ = item;
      if (Node* after = Find(item)) {
        after->state |= TVIS_DROPHILITED;
      }
      InvalidateRect(window_, nullptr, TRUE);
      return true;
    case TVGN_FIRSTVISIBLE:
      EnsureVisible(item);
      ScrollTo(RowOf(item));
      return true;
    default:
      return false;
  }
}

// Keeps a fixed order: ask with TVN_SELCHANGINGW, change the state bits, then report with
// TVN_SELCHANGEDW. Selecting the current caret succeeds without notifications; a non-zero answer
// to the first one leaves the caret alone and gives false.
bool TreeViewControl::SelectCaret(HTREEITEM item, UINT cause) {
  if (item == caret_) {
    return true;
  }
  NMTREEVIEWW notification{.action = cause, .itemOld = Describe(caret_), .itemNew = Describe(item)};
  if (NotifyParent(window_, notification.hdr, TVN_SELCHANGINGW) != 0) {
    return false;
  }
  if (Node* before = Find(caret_)) {
    before->state &= ~TVIS_SELECTED;
  }
  // The parent may have deleted the item while handling the notification, so it is looked up
  // again.
  caret_ = Find(item) ? item : nullptr;
  if (Node* after = Find(caret_)) {
    after->state |= TVIS_SELECTED;
    EnsureVisible(caret_);
  }
  // itemOld was described while still selected, so the copy is corrected by hand; the item itself
  // may be gone by now.
  notification.itemOld.state &= ~TVIS_SELECTED;
  notification.itemNew = Describe(caret_);
  NotifyParent(window_, notification.hdr, TVN_SELCHANGEDW);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

void TreeViewControl::EnsureVisible(HTREEITEM item) {
  const Node* node = Find(item);
  if (node == nullptr) {
    return;
  }
  for (HTREEITEM parent = node->parent; parent != TVI_ROOT; parent = nodes_.at(parent).parent) {
    if (!(nodes_.at(parent).state & TVIS_EXPANDED)) {
      Expand(parent, TVE_EXPAND);
    }
  }
  // Still -1 if the parent refused to let an ancestor expand.
  const int row = RowOf(item);
  if (row < 0) {
    return;
  }
  if (row < top_) {
    ScrollTo(row);
  } else if (row >= top_ + RowsPerPage()) {
    // Scrolls just enough to make it the last whole row: row 12 with a page of 10 gives 3, showing
    // rows 3 to 12.
    ScrollTo(row - RowsPerPage() + 1);
  }
}

// ---- Scrolling: by rows, from 0 to the rows beyond one page.

void TreeViewControl::ScrollTo(int top) {
  // With 30 rows and a page of 10 the limit is 20, so a request for 25 ends at 20; it is 0 when
  // the rows fit. Callers can therefore pass values out of range.
  const int limit = std::max(0, static_cast<int>(VisibleItems().size()) - RowsPerPage());
  const int clamped = std::clamp(top, 0, limit);
  if (clamped != top_) {
    top_ = clamped;
    InvalidateRect(window_, nullptr, TRUE);
  }
  // Done even when top_ stays, because the row count or page may have changed.
  UpdateScrollBar();
}

void TreeViewControl::OnScroll(WPARAM request) {
  const int page = std::max(RowsPerPage(), 1);
  switch (LOWORD(request)) {
    case SB_LINEUP:
      ScrollTo(top_ - 1);
      break;
    case SB_LINEDOWN:
      ScrollTo(top_ + 1);
      break;
    case SB_PAGEUP:
      ScrollTo(top_ - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(top_ + page);
      break;
    case SB_TOP:
      ScrollTo(0);
      break;
    case SB_BOTTOM:
      ScrollTo(static_cast<int>(nodes_.size()));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      ScrollTo(HIWORD(request));
      break;
    default:
      break;
  }
}

void TreeViewControl::UpdateScrollBar() {
  // The bar has a range only while the rows exceed the client.
  const int rows = static_cast<int>(VisibleItems().size());
  // The last position a bar reaches is nMax - nPage + 1, which matches ScrollTo's limit: 30 rows
  // and a page of 10 give 29 - 10 + 1 = 20.
  const bool needed = rows > RowsPerPage();
  const SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE | SIF_POS,
                        .nMin = 0,
                        .nMax = needed ? rows - 1 : 0,
                        .nPage = needed ? static_cast<UINT>(RowsPerPage()) : 0U,
                        .nPos = top_};
  SetScrollInfo(window_, SB_VERT, &info, FALSE);
}

// ---- Input and painting.

void TreeViewControl::OnButtonDown(UINT message, POINT point) {
  SetFocus(window_);
  const TVHITTESTINFO test = HitTest(point);
  NMHDR click{};
  if (message == WM_RBUTTONDOWN) {
    NotifyParent(window_, click, NM_RCLICK);
    return;
  }
  // The button is tested before the double-click, so quick presses on it toggle each time.
  if (test.flags & TVHT_ONITEMBUTTON) {
    Expand(test.hItem, TVE_TOGGLE);
  } else if (test.flags & (TVHT_ONITEM | ((Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0))) {
    // A double-click toggles the item unless the parent answers non-zero, and ends without
    // NM_CLICK.
    if (message == WM_LBUTTONDBLCLK) {
      if (NotifyParent(window_, click, NM_DBLCLK) == 0) {
        Expand(test.hItem, TVE_TOGGLE);
      }
      return;
    }
    SelectCaret(test.hItem, TVC_BYMOUSE);
  }
  NotifyParent(window_, click, NM_CLICK);
}

void TreeViewControl::OnKeyDown(WPARAM key) {
  NMTVKEYDOWN notification{.wVKey = static_cast<WORD>(key)};
  NotifyParent(window_, notification.hdr, TVN_KEYDOWN);
  const Node* caret = Find(caret_);
  HTREEITEM target = nullptr;
  switch (key) {
    case VK_UP:
      target = Next(caret_, TVGN_PREVIOUSVISIBLE);
      break;
    case VK_DOWN:
      target = caret ? Next(caret_, TVGN_NEXTVISIBLE) : Next(nullptr, TVGN_ROOT);
      break;
    case VK_HOME:
      target = Next(nullptr, TVGN_ROOT);
      break;
    case VK_END:
      target = Next(nullptr, TVGN_LASTVISIBLE);
      break;
    case VK_LEFT:
      // Left closes an open item first and otherwise moves to the parent; right mirrors it,
      // opening a closed item first and otherwise stepping to the first child.
      if (caret && (caret->state & TVIS_EXPANDED)) {
        Expand(caret_, TVE_COLLAPSE);
        return;
      }
      target = caret ? Next(caret_, TVGN_PARENT) : nullptr;
      break;
    case VK_RIGHT:
      if (caret && !(caret->state & TVIS_EXPANDED)) {
        Expand(caret_, TVE_EXPAND);
        return;
      }
      target = caret ? Next(caret_, TVGN_CHILD) : nullptr;
      break;
    default:
      return;
  }
  if (target != nullptr) {
    SelectCaret(target, TVC_BYKEYBOARD);
  }
}

// A minus in the button of an expanded item, a plus in a collapsed one's.
void TreeViewControl::PaintButtonSign(HDC dc, const RECT& button, bool expanded) {
  const int middleX = (button.left + button.right) / 2;
  const int middleY = (button.top + button.bottom) / 2;
  const HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
  // Right and bottom edges are exclusive, so middle + 1 makes a line one pixel thick. A button
  // from 4 to 15 has its middle at 9 and a bar from 6 to 13.
  const RECT across{button.left + 2, middleY, button.right - 2, middleY + 1};
  FillRect(dc, &across, ink);
  if (!expanded) {
    const RECT down{middleX, button.top + 2, middleX + 1, button.bottom - 2};
    FillRect(dc, &down, ink);
  }
}

void TreeViewControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const ControlTextScope textStyle(dc, font_);
  const auto rows = VisibleItems();
  // Rounds up, unlike RowsPerPage, so a partly shown last row is drawn: a height of 100 with rows
  // of 16 gives 7.
  const int shownRows = (std::max(static_cast<int>(client.bottom), 0) + itemHeight_ - 1) / std::max(itemHeight_, 1);
  const size_t end = std::min(rows.size(), static_cast<size_t>(top_ + shownRows));
  for (size_t row = static_cast<size_t>(top_); row < end; ++row) {
    const HTREEITEM item = rows[row];
    const Node& node = nodes_.at(item);
    const RowParts parts = PartsOf(item);
    const int top = (static_cast<int>(row) - top_) * itemHeight_;
    if (parts.buttonStart < parts.indentEnd) {
      const RECT button{parts.buttonStart + 4, top + 4, parts.indentEnd - 4, top + itemHeight_ - 4};
      FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
      PaintButtonSign(dc, button, (node.state & TVIS_EXPANDED) != 0);
    }
    if (StateImageOf(node.state) != 0 && imageLists_[TVSIL_STATE]) {
      ImageList_Draw(static_cast<HIMAGELIST>(imageLists_[TVSIL_STATE]), static_cast<int>(StateImageOf(node.state)), dc,
                     parts.stateStart, top, 0);
    }
    if (imageLists_[TVSIL_NORMAL]) {
      ImageList_Draw(static_cast<HIMAGELIST>(imageLists_[TVSIL_NORMAL]),
                     (node.state & TVIS_SELECTED) ? node.selectedImage : node.image, dc, parts.iconStart, top, 0);
    }
    RECT label{parts.labelStart, top, parts.labelEnd, top + itemHeight_};
    if (node.state & (TVIS_SELECTED | TVIS_DROPHILITED)) {
      FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    // The highlight covers the padding too; only the text starts after it.
    label.left += kLabelPadding;
    DrawTextW(dc, node.text.c_str(), static_cast<int>(node.text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace comctl
