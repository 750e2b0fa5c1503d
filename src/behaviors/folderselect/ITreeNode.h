#pragma once

// A node of the folder tree: one shell item with its names, icons and the children loaded so far.

#include <string>

#include "crt/WinTypes.h"
#include "shell/ItemIdList.h"

struct IShellFolder;
class CTreeVisitor;

// Node flags.
inline constexpr DWORD kNodeIncludesFiles = 2;
inline constexpr DWORD kNodeHasChildren = 4;

// An icon of a node, as the system image list numbers it; -1 until asked for.
struct NodeIconInfo {
  int systemIndex = -1;
};

class ITreeNode {
 public:
  virtual ~ITreeNode() = default;

  virtual void Accept(CTreeVisitor& visitor) = 0;
  virtual void ClearChildren() = 0;
  virtual void LoadChildren() = 0;
  // The node reached from this one by the items of a relative list; this node for an empty list.
  virtual ITreeNode* FindByPidl(LPCITEMIDLIST pidl) = 0;
  // The child whose relative list is the list's first item; `pidl` then points past that item.
  virtual ITreeNode* FindChildByPidl(LPCITEMIDLIST& pidl) = 0;
  // The node reached from this one by the path's components from `level` on (1: the first); this node
  // once every component was followed.
  virtual ITreeNode* FindByPath(const std::u16string& path, size_t level) = 0;
  // The child whose path is the path's first `level` components.
  virtual ITreeNode* FindChildByPath(const std::u16string& path, size_t level) = 0;
  virtual ITreeNode* GetChild(size_t index) const = 0;
  virtual size_t GetChildCount() const = 0;
  virtual ITreeNode* GetParent() const = 0;
  virtual IShellFolder* GetFolder() const = 0;
  virtual void SetLevels(int levels) = 0;
  virtual void SetFlags(DWORD flags) = 0;
  virtual DWORD GetFlags() const = 0;
  virtual bool HasLevels() const = 0;
  virtual bool IsFolderLike() const = 0;
  virtual bool IsFileSystem() const = 0;
  virtual bool IsNetwork() const = 0;
  virtual bool IsUnderNetwork() const = 0;
  virtual bool HasChildren() const = 0;
  virtual const std::u16string& GetDisplayName() const = 0;
  virtual const std::u16string& GetPath() const = 0;
  virtual const std::u16string& GetErrorText() const = 0;
  virtual bool IsSameAbsolutePidl(LPCITEMIDLIST pidl) const = 0;
  virtual bool IsSameRelativePidl(LPCITEMIDLIST pidl) const = 0;
  virtual LPCITEMIDLIST GetRelativePidl() const = 0;
  virtual LPCITEMIDLIST GetAbsolutePidl() const = 0;
  virtual const NodeIconInfo& GetIconInfo() = 0;
  virtual const NodeIconInfo& GetOpenIconInfo() = 0;
  // The parent folder's order of the two items: negative, 0 or positive.
  virtual int CompareTo(const ITreeNode& other) const = 0;
  // Opens a file with its program; nothing for a folder.
  virtual void Open() = 0;
};
