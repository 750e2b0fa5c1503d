/*
 * Ties together three things: shell nodes owned through root_, tree items that carry a raw pointer
 * to their node, and the chosen paths in paths_. InitTree parses the paths first and then has a
 * visitor turn nodes into items; deeper levels are loaded when an item is first expanded. A toggle
 * runs a transition that edits paths_ and may climb from parent to parent. After that
 * RefreshStates sets the boxes from paths_ and ShowSelection writes the result to the dialog. The
 * nodes have to outlive the items that point to them.
 */
#include "behaviors/folderselect/CFoldersSelectionTreeCtrl.h"

#include "behaviors/folderselect/CShellTreeNode.h"
#include "behaviors/folderselect/CUITreeVisitor.h"
#include "behaviors/folderselect/FolderSelectionResources.h"
#include "behaviors/folderselect/ShellGlobals.h"
#include "comctl/ListView.h"
#include "gdi/GdiTypes.h"
#include "mfc/CWaitCursor.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"

namespace {

constexpr COLORREF kStateImageMask = RGB(255, 255, 255);

// Relies on the box states being numbered in one run from kChecked to kUnchecked, with
// kNotSelectable outside it.
bool IsBoxState(UINT state) { return state >= kChecked && state <= kUnchecked; }

// The tree passes the items' lParam values, which InsertNode sets to ITreeNode pointers.
int CompareNodes(LPARAM first, LPARAM second, LPARAM /*sortParam*/) {
  return reinterpret_cast<const ITreeNode*>(first)->CompareTo(*reinterpret_cast<const ITreeNode*>(second));
}

}  // namespace

BEGIN_MESSAGE_MAP(CFoldersSelectionTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnKeyDown)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CFoldersSelectionTreeCtrl::InitTree(std::u16string& text, bool allowFiles) {
  // Comes first because AddChildItems asks paths_ for the state of each item it inserts.
  paths_.Parse(text, allowFiles, nullptr);
  // The node tree and the image lists are made once and reused when the tree is filled again.
  if (!root_) {
    root_ = CShellTreeNode::MakeRoot();
    LoadImageLists();
  }
  DeleteAllItems();
  // The old handle died with the items, and AddChildItems only looks for Computer while this is
  // null.
  computerItem_ = nullptr;
  if (allowFiles) {
    root_->SetFlags(kNodeIncludesFiles);
  }
  const OwnedPidl desktop(ShellGlobals::DesktopPidl());
  ITreeNode* top = root_->FindByPidl(desktop.get());
  CUITreeVisitor visitor(*this);
  (top != nullptr ? top : root_.get())->Accept(visitor);

  const HTREEITEM topItem = GetRootItem();
  SelectItem(topItem);
  Expand(topItem, TVE_EXPAND);
  if (computerItem_ != nullptr) {
    // Computer has no file-system path and so gets no box from AddChildItems. A box state is set
    // here because ToggleItem ignores items without one.
    SetCheckState(computerItem_, kUnchecked, false);
    Expand(computerItem_, TVE_EXPAND);
  }
  RefreshStates(topItem);
}

void CFoldersSelectionTreeCtrl::LoadImageLists() {
  SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ShellGlobals::Get().SmallImageList()));
  if (stateImages_.Create(folderselect::kStateImagesBitmap, folderselect::kStateImageSize, 0, kStateImageMask)) {
    // The tree control doesn't take ownership of the list, which is why stateImages_ is a member.
    SetImageList(&stateImages_, TVSIL_STATE);
  }
}

HTREEITEM CFoldersSelectionTreeCtrl::InsertNode(ITreeNode* node, HTREEITEM parent) {
  TVINSERTSTRUCTW insert;
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
  // Kept in a local because pszText points into it until InsertItem has copied the text.
  std::u16string name = node->GetDisplayName();
  insert.item.pszText = name.data();
  insert.item.iImage = node->GetIconInfo().systemIndex;
  // The top item shows its open icon when selected whatever it is.
  const bool opens = parent == TVI_ROOT || node->IsFolderLike();
  insert.item.iSelectedImage = opens ? node->GetOpenIconInfo().systemIndex : insert.item.iImage;
  // Gives the item an expand button before it has any child items; OnItemExpanding adds them when
  // it is used.
  insert.item.cChildren = node->HasChildren() ? 1 : 0;
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  return CTreeCtrl::InsertItem(&insert);
}

void CFoldersSelectionTreeCtrl::AddChildItems(ITreeNode* node, HTREEITEM item) {
  const OwnedPidl computer(ShellGlobals::SpecialFolderPidl(CSIDL_DRIVES));
  for (size_t index = 0; index < node->GetChildCount(); ++index) {
    ITreeNode* child = node->GetChild(index);
    const HTREEITEM added = InsertNode(child, item);
    const std::u16string& path = child->GetPath();
    UINT state = kNotSelectable;
    // Only a path with a backslash that isn't a shell item path gets a box; other items stay
    // kNotSelectable.
    if (!IsShellItemPath(path) && path.find(u'\\') != std::u16string::npos) {
      // A child of a checked item is covered by it and is checked without asking paths_.
      state = GetCheckState(item) == kChecked ? kChecked : paths_.GetPathState(path);
    }
    SetCheckState(added, state, false);
    if (computerItem_ == nullptr && computer && child->IsSameAbsolutePidl(computer.get())) {
      computerItem_ = added;
    }
    // Descends only after the child's own state is set, since its children look at it.
    AddChildItems(child, added);
  }
}

void CFoldersSelectionTreeCtrl::SortChildNodes(HTREEITEM item) {
  TVSORTCB sort;
  sort.hParent = item;
  sort.lpfnCompare = &CompareNodes;
  SortChildrenCB(&sort);
}

void CFoldersSelectionTreeCtrl::SetChildrenCount(HTREEITEM item, int count) {
  TVITEMW change;
  change.mask = TVIF_HANDLE | TVIF_CHILDREN;
  change.hItem = item;
  change.cChildren = count;
  SetItem(&change);
}

ITreeNode* CFoldersSelectionTreeCtrl::NodeOf(HTREEITEM item) const {
  return item != nullptr ? reinterpret_cast<ITreeNode*>(GetItemData(item)) : nullptr;
}

const std::u16string& CFoldersSelectionTreeCtrl::PathOf(HTREEITEM item) const {
  static const std::u16string kNoPath;
  const ITreeNode* node = NodeOf(item);
  return node != nullptr ? node->GetPath() : kNoPath;
}

CheckState CFoldersSelectionTreeCtrl::GetCheckState(HTREEITEM item) const {
  // The state image index sits in bits 12 to 15, so a state of 0x2000 gives 2.
  return static_cast<CheckState>((GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

void CFoldersSelectionTreeCtrl::SetCheckState(HTREEITEM item, UINT state, bool apply) {
  // Read before the item changes, to be compared with the wanted state below.
  const UINT old = apply ? (item != nullptr ? GetCheckState(item) : kNotSelectable) : kNoCheckState;
  UINT wanted = state;
  if (state == kToggleCheck) {
    const UINT current = GetCheckState(item);
    // Checked becomes unchecked, any other box state becomes checked, and an item without a box
    // stays as it is.
    wanted = current == kChecked ? kUnchecked : IsBoxState(current) ? kChecked : current;
  }
  if (item != nullptr) {
    // Set before the transition runs, because transitions read the boxes of the parent's children,
    // this one included.
    SetItemState(item, INDEXTOSTATEIMAGEMASK(wanted), TVIS_STATEIMAGEMASK);
  }
  // The comparison also ends the climb: a parent that is already partly checked runs no
  // transition, so its own parents are left alone.
  if (apply && wanted != old && IsBoxState(old)) {
    RunTransition(item, old, wanted);
  }
}

void CFoldersSelectionTreeCtrl::RunTransition(HTREEITEM item, UINT /*oldState*/, UINT newState) {
  switch (newState) {
    case kChecked:
      if (item == computerItem_) {
        CheckSpecial(item);
      } else {
        CheckItem(item);
      }
      break;
    case kPartlyChecked:
      MarkPartial(item);
      break;
    case kUnchecked:
      UncheckItem(item);
      break;
    default:
      break;
  }
}

void CFoldersSelectionTreeCtrl::ToggleItem(HTREEITEM item) {
  const UINT old = item != nullptr ? GetCheckState(item) : kNotSelectable;
  if (IsBoxState(old)) {
    SetCheckState(item, kToggleCheck, true);
  }
  const UINT now = item != nullptr ? GetCheckState(item) : kNotSelectable;
  const HTREEITEM top = GetRootItem();
  // Brings the boxes in line with paths_, so the test below sees what the set really yields and
  // not just what the click asked for.
  if (now == kChecked || now == kUnchecked || (item != nullptr && item == computerItem_)) {
    RefreshStates(top);
  }
  std::u16string message;
  // Still checked after the refresh means that paths_ goes on covering the item, and the message
  // line names it.
  if (GetCheckState(item) == kChecked && old == kChecked) {
    message = folderselect::LoadLanguageString(folderselect::kStaysCheckedString) + PathOf(item);
  } else {
    RefreshStates(top);
  }
  ShowSelection(message);
}

void CFoldersSelectionTreeCtrl::CheckItem(HTREEITEM item) {
  // Refers to the node's own string, not to an entry of paths_, so it stays valid while the set
  // changes.
  const std::u16string& path = PathOf(item);
  paths_.Add(path);
  // The item now stands for everything below it: checking C:\A while C:\A\B is chosen leaves C:\A
  // alone.
  paths_.RemoveDescendants(path);
  SetSubtreeState(item, kChecked);
  const HTREEITEM parent = GetParentItem(item);
  if (parent != nullptr && IsBoxState(GetCheckState(parent))) {
    // Applied, so MarkPartial takes the parent's own path out of the set and carries on upwards.
    SetCheckState(parent, kPartlyChecked, true);
  }
}

// Computer can't be chosen as a path, so each of its checked children is added instead.
void CFoldersSelectionTreeCtrl::CheckSpecial(HTREEITEM item) {
  // Loads the children if they aren't there yet; the loops below only see existing items.
  Expand(item, TVE_EXPAND);
  SetCheckState(item, kChecked, false);
  SetSubtreeState(item, kChecked);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    if (GetCheckState(child) == kChecked) {
      paths_.Add(PathOf(child));
      paths_.RemoveDescendants(PathOf(child));
    }
  }
  // Ends without a box, so RefreshStates passes over Computer itself while still visiting its
  // children.
  SetCheckState(item, kNotSelectable, false);
}

void CFoldersSelectionTreeCtrl::MarkPartial(HTREEITEM item) {
  // A partly checked item is no longer chosen as a whole; its checked children stand for it.
  paths_.Remove(PathOf(item));
  const HTREEITEM parent = GetParentItem(item);
  if (parent != nullptr && IsBoxState(GetCheckState(parent))) {
    SetCheckState(parent, kPartlyChecked, true);
    AddCheckedChildren(parent);
  }
}

void CFoldersSelectionTreeCtrl::UncheckItem(HTREEITEM item) {
  const std::u16string& path = PathOf(item);
  if (paths_.Contains(path)) {
    paths_.Remove(path);
  }
  SetSubtreeState(item, kUnchecked);
  const HTREEITEM parent = GetParentItem(item);
  // The parent can't stay chosen as a whole once a child is left out. Without a parent, PathOf
  // gives an empty path.
  paths_.Remove(PathOf(parent));
  if (parent != nullptr && IsBoxState(GetCheckState(parent))) {
    // Siblings that the parent's entry covered get entries of their own before the parent changes
    // state.
    AddCheckedChildren(parent);
    // With no child left checked the parent is unchecked too, and its transition does the same one
    // level up.
    SetCheckState(parent, AnyChildChecked(parent) ? kPartlyChecked : kUnchecked, true);
  }
  paths_.RemoveDescendants(path);
}

void CFoldersSelectionTreeCtrl::AddCheckedChildren(HTREEITEM parent) {
  for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child)) {
    if (GetCheckState(child) == kChecked) {
      paths_.Add(PathOf(child));
    }
  }
}

bool CFoldersSelectionTreeCtrl::AnyChildChecked(HTREEITEM parent) const {
  for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child)) {
    const UINT state = GetCheckState(child);
    // Partly checked children count, so a folder above a chosen one stays partly checked.
    if (state == kChecked || state == kPartlyChecked) {
      return true;
    }
  }
  return false;
}

void CFoldersSelectionTreeCtrl::SetSubtreeState(HTREEITEM item, CheckState state) {
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    // An item without a box is skipped together with everything below it.
    if (IsBoxState(GetCheckState(child))) {
      SetCheckState(child, state, false);
      SetSubtreeState(child, state);
    }
  }
}

void CFoldersSelectionTreeCtrl::RefreshStates(HTREEITEM item) {
  if (item == nullptr) {
    return;
  }
  if (IsBoxState(GetCheckState(item))) {
    SetCheckState(item, paths_.GetPathState(PathOf(item)), false);
  }
  // Unlike SetSubtreeState this also descends through items without a box, which is how it reaches
  // the drives.
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
    RefreshStates(child);
  }
}

void CFoldersSelectionTreeCtrl::ShowSelection(const std::u16string& message) {
  CWnd* dialog = GetParent();
  if (dialog == nullptr) {
    return;
  }
  if (CWnd* edit = dialog->GetDlgItem(folderselect::kPathsEdit)) {
    edit->SetWindowText(paths_.BuildText().c_str());
  }
  if (CWnd* line = dialog->GetDlgItem(folderselect::kMessageLine)) {
    line->SetWindowText(message.c_str());
  }
}

void CFoldersSelectionTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* notification = reinterpret_cast<const NMTREEVIEWW*>(header);
  // TVE_TOGGLE has both the collapse and the expand bit, so the mask drops extra flags and only a
  // plain expansion goes on.
  if ((notification->action & TVE_TOGGLE) != TVE_EXPAND) {
    return;
  }
  const HTREEITEM item = notification->itemNew.hItem;
  ITreeNode* node = NodeOf(item);
  // A node with levels has been loaded already; loading it again would insert its children twice.
  if (node == nullptr || node->HasLevels()) {
    return;
  }
  const CWaitCursor waiting;
  // Limits the load to one level, so expanding a folder doesn't read the whole tree below it.
  node->SetLevels(1);
  node->LoadChildren();
  // Starts at the existing item, so the children are added beneath it and not at the top.
  CUITreeVisitor visitor(*this, item);
  node->Accept(visitor);
}

void CFoldersSelectionTreeCtrl::OnKeyDown(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey == VK_SPACE) {
    ToggleItem(GetSelectedItem());
  }
}

void CFoldersSelectionTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
  UINT where = 0;
  const HTREEITEM item = HitTest(point, &where);
  if (item != nullptr && (where & TVHT_ONITEMSTATEICON) != 0) {
    ToggleItem(item);
    // The base class doesn't see a click on a box, so it toggles without moving the selection.
    return;
  }
  CTreeCtrl::OnLButtonDown(flags, point);
}
