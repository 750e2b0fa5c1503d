/*
 * Fills the item of a visited node with its children and sorts them, or clears the item's child
 * count when the node proves childless.
 */
#include "behaviors/folderselect/CUITreeVisitor.h"

#include "behaviors/folderselect/CFoldersSelectionTreeCtrl.h"
#include "behaviors/folderselect/ITreeNode.h"

void CUITreeVisitor::Visit(ITreeNode* node) {
  if (parentItem_ == nullptr) {
    parentItem_ = tree_.InsertNode(node, TVI_ROOT);
  }
  if (node->HasChildren() || !tree_.ItemHasChildren(parentItem_)) {
    tree_.AddChildItems(node, parentItem_);
    tree_.SortChildNodes(parentItem_);
  } else {
    tree_.SetChildrenCount(parentItem_, 0);
  }
}
