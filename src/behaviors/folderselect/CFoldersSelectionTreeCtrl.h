#pragma once

// The folder dialog's tree of the shell namespace, with a check box on every file-system item. The boxes
// are a view of the chosen paths: a click on a box (or Space) changes the set, and every box is then
// derived from it again.

#include <memory>
#include <string>

#include "behaviors/folderselect/ChosenPaths.h"
#include "behaviors/folderselect/ITreeNode.h"
#include "mfc/CImageList.h"
#include "mfc/CTreeCtrl.h"

class CFoldersSelectionTreeCtrl : public CTreeCtrl {
 public:
  CFoldersSelectionTreeCtrl() = default;

  // Fills the tree with the desktop and its first level, Computer with its drives, and the boxes from
  // `text` (which gains quotes when it had none).
  void InitTree(std::u16string& text, bool allowFiles);

  HTREEITEM InsertNode(ITreeNode* node, HTREEITEM parent);
  void AddChildItems(ITreeNode* node, HTREEITEM item);
  void SortChildNodes(HTREEITEM item);
  void SetChildrenCount(HTREEITEM item, int count);

  CheckState GetCheckState(HTREEITEM item) const;
  // `apply`: a change from a box state runs the matching transition of the chosen paths.
  void SetCheckState(HTREEITEM item, UINT state, bool apply);
  // A click on the item's box or Space on it.
  void ToggleItem(HTREEITEM item);
  void CheckItem(HTREEITEM item);
  void CheckSpecial(HTREEITEM item);
  void MarkPartial(HTREEITEM item);
  void UncheckItem(HTREEITEM item);
  // Every selectable descendant of the item gets the state, without transitions.
  void SetSubtreeState(HTREEITEM item, CheckState state);
  // The item's box and those of everything below it, from the chosen paths.
  void RefreshStates(HTREEITEM item);
  // The parent dialog's edit box shows the chosen paths, its message line `message`.
  void ShowSelection(const std::u16string& message);

  ChosenPaths& Paths() { return paths_; }
  HTREEITEM ComputerItem() const { return computerItem_; }
  ITreeNode* NodeOf(HTREEITEM item) const;
  const std::u16string& PathOf(HTREEITEM item) const;

 protected:
  afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
  afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void LoadImageLists();
  void RunTransition(HTREEITEM item, UINT oldState, UINT newState);
  void AddCheckedChildren(HTREEITEM parent);
  bool AnyChildChecked(HTREEITEM parent) const;

  HTREEITEM computerItem_ = nullptr;
  std::unique_ptr<ITreeNode> root_;
  CImageList stateImages_;
  ChosenPaths paths_;
};
