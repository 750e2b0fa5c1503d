#pragma once

// What the folder dialog's tests share: a prefix with drives C: and D: and a known folder tree, the
// program's and the language module's resources in place, and helpers that find, expand and click items.

#include <filesystem>
#include <string>

#include "behaviors/folderselect/CFoldersSelectionTreeCtrl.h"
#include "machine/TemporaryPrefix.h"
#include "shell/NamespaceTesting.h"

namespace foldertest {

// D:\Data\{Docs, Music\Live, Video}, D:\Data\notes.txt, D:\Data\archive.zip, D:\Locked; C:\Windows.
class FolderMachine {
 public:
  FolderMachine();
  ~FolderMachine();
  FolderMachine(const FolderMachine&) = delete;
  FolderMachine& operator=(const FolderMachine&) = delete;

  std::filesystem::path Host(char drive, const std::string& relative) const;

 private:
  machine::TemporaryPrefix prefix_;
  shell::ScopedTestDrive dataDrive_;
};

// The item whose node has the path (compared without case) among the items shown so far; null if none.
HTREEITEM FindItem(const CFoldersSelectionTreeCtrl& tree, const std::u16string& path);
// Expands Computer and every folder on the way to the path's item and answers it.
HTREEITEM Reveal(CFoldersSelectionTreeCtrl& tree, const std::u16string& path);
// A left click on the item's check box.
void ClickBox(CFoldersSelectionTreeCtrl& tree, HTREEITEM item);
void PressSpaceOn(CFoldersSelectionTreeCtrl& tree, HTREEITEM item);
std::u16string DisplayedChildren(const CFoldersSelectionTreeCtrl& tree, HTREEITEM item);

}  // namespace foldertest
