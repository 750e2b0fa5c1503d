#pragma once

// Puts nodes into the folder tree: a node without a parent item becomes a top item, and the loaded
// children of a node go below its item.

#include "behaviors/folderselect/CTreeVisitor.h"
#include "comctl/TreeView.h"

class CFoldersSelectionTreeCtrl;

class CUITreeVisitor : public CTreeVisitor {
 public:
  CUITreeVisitor(CFoldersSelectionTreeCtrl& tree, HTREEITEM parentItem = nullptr)
      : tree_(tree), parentItem_(parentItem) {}

  void Visit(ITreeNode* node) override;

 private:
  CFoldersSelectionTreeCtrl& tree_;
  HTREEITEM parentItem_;
};
