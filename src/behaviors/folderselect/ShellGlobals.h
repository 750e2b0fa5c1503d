#pragma once

// What every node of the folder tree shares: the shell's allocator, the network neighbourhood's item list
// and the system's small image list, set up once for the process on first use. The item-list helpers
// allocate and free through that allocator.

#include <memory>

#include "com/ComPtr.h"
#include "gdi/GdiTypes.h"
#include "shell/ShellFolder.h"

class ShellGlobals {
 public:
  static ShellGlobals& Get();

  IMalloc* Allocator() const { return allocator_.Get(); }
  PCIDLIST_ABSOLUTE NetworkPidl() const { return network_; }
  HIMAGELIST SmallImageList() const { return smallImages_; }

  static LPITEMIDLIST AllocPidl(UINT bytes);
  static void FreePidl(LPITEMIDLIST pidl);
  // Bytes of the list with its 2-byte terminator; 0 for none.
  static UINT PidlSize(LPCITEMIDLIST pidl);
  static UINT PidlItemCount(LPCITEMIDLIST pidl);
  // The n-th item (0 is the first), or the terminator past the end.
  static LPCITEMIDLIST PidlItem(LPCITEMIDLIST pidl, UINT index);
  // Whether every item of `prefix` equals the item at the same place in `pidl`, byte for byte.
  static bool PidlIsPrefix(LPCITEMIDLIST prefix, LPCITEMIDLIST pidl);
  static bool PidlEquals(LPCITEMIDLIST first, LPCITEMIDLIST second);
  // A copy of the first item alone, with its terminator.
  static LPITEMIDLIST CopyFirstItem(LPCITEMIDLIST pidl);
  static LPITEMIDLIST CopyPidl(LPCITEMIDLIST pidl);
  // The first list followed by the second.
  static LPITEMIDLIST CombinePidls(LPCITEMIDLIST first, LPCITEMIDLIST second);
  static LPITEMIDLIST SpecialFolderPidl(int folder);
  static LPITEMIDLIST DesktopPidl() { return SpecialFolderPidl(CSIDL_DESKTOP); }
  static com::ComPtr<IShellFolder> DesktopFolder();

 private:
  ShellGlobals();

  com::ComPtr<IMalloc> allocator_;
  LPITEMIDLIST network_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
};

// Frees an item list through the shell's allocator.
struct PidlDeleter {
  void operator()(ITEMIDLIST* pidl) const { ShellGlobals::FreePidl(pidl); }
};
using OwnedPidl = std::unique_ptr<ITEMIDLIST, PidlDeleter>;
