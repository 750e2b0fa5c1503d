/*
 * Ties one shell item to its place in the tree, its names and the state of its loading. The parent
 * owns its children through children_ while they point back with a plain pointer, so a node must
 * not outlive its parent. SetLevels and SetFlags only store their values; they take effect at the
 * next LoadChildren, which hands them on to the children it builds.
 */
#pragma once

// A node of the folder tree over one shell item. Children are loaded on request, one level at a time, and
// owned by their parent.

#include <memory>
#include <string>
#include <vector>

#include "behaviors/folderselect/ITreeNode.h"
#include "behaviors/folderselect/ShellGlobals.h"
#include "com/ComPtr.h"
#include "shell/ShellFolder.h"

class CShellTreeNode : public ITreeNode {
 public:
  // The desktop, root of the tree.
  static std::unique_ptr<CShellTreeNode> MakeRoot();
  // A child item of `parent`; takes over `relativePidl`.
  CShellTreeNode(CShellTreeNode* parent, LPITEMIDLIST relativePidl, DWORD flags, int depth, int levels,
                 SFGAOF attributes);
  // A copy would leave the children's back pointers aimed at the original node.
  CShellTreeNode(const CShellTreeNode&) = delete;
  CShellTreeNode& operator=(const CShellTreeNode&) = delete;

  void Accept(CTreeVisitor& visitor) override;
  void ClearChildren() override;
  void LoadChildren() override;
  ITreeNode* FindByPidl(LPCITEMIDLIST pidl) override;
  ITreeNode* FindChildByPidl(LPCITEMIDLIST& pidl) override;
  ITreeNode* FindByPath(const std::u16string& path, size_t level) override;
  ITreeNode* FindChildByPath(const std::u16string& path, size_t level) override;
  ITreeNode* GetChild(size_t index) const override;
  size_t GetChildCount() const override { return children_.size(); }
  ITreeNode* GetParent() const override { return parent_; }
  // Null until LoadChildren has bound the node; the root has its folder from MakeRoot.
  IShellFolder* GetFolder() const override { return folder_.Get(); }
  void SetLevels(int levels) override { levels_ = levels; }
  void SetFlags(DWORD flags) override { flags_ = flags; }
  DWORD GetFlags() const override { return flags_; }
  bool HasLevels() const override { return levels_ != 0; }
  bool IsFolderLike() const override;
  bool IsFileSystem() const override { return (attributes_ & SFGAO_FILESYSTEM) != 0; }
  bool IsNetwork() const override;
  bool IsUnderNetwork() const override;
  // Tells what is expected below the item, while GetChildCount tells what is loaded: an unopened
  // folder can have children and a count of 0.
  bool HasChildren() const override { return (flags_ & kNodeHasChildren) != 0; }
  const std::u16string& GetDisplayName() const override { return displayName_; }
  const std::u16string& GetPath() const override { return path_; }
  const std::u16string& GetErrorText() const override { return errorText_; }
  bool IsSameAbsolutePidl(LPCITEMIDLIST pidl) const override;
  bool IsSameRelativePidl(LPCITEMIDLIST pidl) const override;
  LPCITEMIDLIST GetRelativePidl() const override { return relativePidl_.get(); }
  LPCITEMIDLIST GetAbsolutePidl() const override { return absolutePidl_.get(); }
  const NodeIconInfo& GetIconInfo() override;
  const NodeIconInfo& GetOpenIconInfo() override;
  int CompareTo(const ITreeNode& other) const override;
  void Open() override;

 private:
  CShellTreeNode() = default;

  // Loads one level when there are no children and levels_ is 0.
  void LoadOnceForSearch();
  bool BindFolder();
  // Needs a bound folder_; null when there is nothing to list.
  com::ComPtr<IEnumIDList> EnumerateItems() const;
  bool IsOnWindowsDrive() const;
  void AddChild(LPITEMIDLIST item);
  // A name of the item in `parentFolder`, or an empty text and the error text for a record it cannot read.
  std::u16string ReadName(IShellFolder* parentFolder, SHGDNF flags);
  bool CanEnumerateSomething() const;
  NodeIconInfo ReadIcon(UINT extraFlags) const;

  // Not owned; null for the root.
  CShellTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<ITreeNode>> children_;
  com::ComPtr<IShellFolder> folder_;
  com::ComPtr<IShellIcon> icon_;
  // Relative to the parent's folder, so it is only meaningful together with parent_->GetFolder().
  OwnedPidl relativePidl_;
  OwnedPidl absolutePidl_;
  // kNodeIncludesFiles reaches the children, kNodeHasChildren belongs to this node alone.
  DWORD flags_ = 0;
  SFGAOF attributes_ = 0;
  std::u16string displayName_;
  std::u16string path_;
  std::u16string errorText_;
  int depth_ = 0;
  // Levels still to load below this node; 0 loads none.
  int levels_ = 0;
  NodeIconInfo normalIcon_;
  NodeIconInfo openIcon_;
};
