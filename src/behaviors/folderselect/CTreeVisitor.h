#pragma once

// What walks the folder tree's nodes; the base does nothing with them.

class ITreeNode;

class CTreeVisitor {
 public:
  virtual ~CTreeVisitor() = default;
  virtual void Visit(ITreeNode* /*node*/) {}
};
