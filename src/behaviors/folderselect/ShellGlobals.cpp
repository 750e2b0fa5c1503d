/*
 * Walks, compares, copies and joins shell item lists: runs of items that begin with their own byte
 * size, ended by a size of zero. Memory comes from the allocator held by one process-wide object,
 * which the first call of Get sets up. The lists made by the copying, joining and special-folder
 * helpers belong to the caller, who frees them with FreePidl, while PidlItem answers a pointer
 * into the caller's own list.
 */
#include "behaviors/folderselect/ShellGlobals.h"

#include <cstring>

#include "shell/FileInfo.h"

namespace {

UINT ItemBytes(LPCITEMIDLIST item) { return item->mkid.cb; }

// An item's size counts its own size field, so adding it lands on the next item. The terminator
// has size 0 and would lead back to itself, so loops test for it first.
LPCITEMIDLIST NextItem(LPCITEMIDLIST item) {
  return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) + ItemBytes(item));
}

constexpr UINT kTerminatorBytes = sizeof(USHORT);

}  // namespace

ShellGlobals::ShellGlobals() {
  SHGetMalloc(allocator_.Put());
  SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network_);
  // Not yet through FreePidl, which would ask for this very object.
  LPITEMIDLIST desktop = DesktopPidl();
  SHFILEINFOW info;
  // With SHGFI_PIDL the first argument is read as an item list despite its string type. The return
  // value is the system image list.
  smallImages_ = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(desktop), 0, &info, sizeof(info),
                                                             SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (desktop != nullptr && allocator_) {
    allocator_->Free(desktop);
  }
}

ShellGlobals& ShellGlobals::Get() {
  // Kept for the whole process, as the system image list it holds is never destroyed.
  static ShellGlobals* globals = new ShellGlobals();
  return *globals;
}

LPITEMIDLIST ShellGlobals::AllocPidl(UINT bytes) {
  auto* pidl = static_cast<LPITEMIDLIST>(Get().Allocator()->Alloc(bytes));
  if (pidl != nullptr) {
    // The zeroed bytes also serve as the terminator, so the copying helpers never write one.
    std::memset(pidl, 0, bytes);
  }
  return pidl;
}

void ShellGlobals::FreePidl(LPITEMIDLIST pidl) {
  if (pidl != nullptr) {
    Get().Allocator()->Free(pidl);
  }
}

UINT ShellGlobals::PidlSize(LPCITEMIDLIST pidl) {
  if (pidl == nullptr) {
    return 0;
  }
  // Items of 20 and 30 bytes give 52.
  UINT bytes = kTerminatorBytes;
  for (LPCITEMIDLIST item = pidl; ItemBytes(item) != 0; item = NextItem(item)) {
    bytes += ItemBytes(item);
  }
  return bytes;
}

UINT ShellGlobals::PidlItemCount(LPCITEMIDLIST pidl) {
  UINT count = 0;
  for (LPCITEMIDLIST item = pidl; item != nullptr && ItemBytes(item) != 0; item = NextItem(item)) {
    ++count;
  }
  return count;
}

LPCITEMIDLIST ShellGlobals::PidlItem(LPCITEMIDLIST pidl, UINT index) {
  LPCITEMIDLIST item = pidl;
  for (UINT step = 0; step < index && ItemBytes(item) != 0; ++step) {
    item = NextItem(item);
  }
  return item;
}

bool ShellGlobals::PidlIsPrefix(LPCITEMIDLIST prefix, LPCITEMIDLIST pidl) {
  LPCITEMIDLIST mine = prefix;
  LPCITEMIDLIST theirs = pidl;
  // If `pidl` ends first, its size 0 differs from the prefix item's size and the loop stops before
  // walking past the end. An empty prefix matches.
  for (; ItemBytes(mine) != 0; mine = NextItem(mine), theirs = NextItem(theirs)) {
    if (ItemBytes(mine) != ItemBytes(theirs) || std::memcmp(mine, theirs, ItemBytes(mine)) != 0) {
      return false;
    }
  }
  return true;
}

bool ShellGlobals::PidlEquals(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  // No list has size 0 and an empty list size 2, so the two are not equal.
  const UINT bytes = PidlSize(first);
  return bytes == PidlSize(second) && std::memcmp(first, second, bytes) == 0;
}

LPITEMIDLIST ShellGlobals::CopyFirstItem(LPCITEMIDLIST pidl) {
  const UINT itemBytes = ItemBytes(pidl);
  LPITEMIDLIST copy = AllocPidl(itemBytes + kTerminatorBytes);
  if (copy != nullptr) {
    std::memcpy(copy, pidl, itemBytes);
  }
  return copy;
}

// No list gives an empty list, not null.
LPITEMIDLIST ShellGlobals::CopyPidl(LPCITEMIDLIST pidl) { return CombinePidls(pidl, nullptr); }

LPITEMIDLIST ShellGlobals::CombinePidls(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  // Both terminators are left out and a single one is added: lists of 52 and 22 bytes make 50 + 20
  // + 2 = 72.
  const UINT firstBytes = first != nullptr ? PidlSize(first) - kTerminatorBytes : 0;
  const UINT secondBytes = second != nullptr ? PidlSize(second) - kTerminatorBytes : 0;
  LPITEMIDLIST combined = AllocPidl(firstBytes + secondBytes + kTerminatorBytes);
  if (combined != nullptr) {
    auto* bytes = reinterpret_cast<BYTE*>(combined);
    if (firstBytes != 0) {
      std::memcpy(bytes, first, firstBytes);
    }
    if (secondBytes != 0) {
      std::memcpy(bytes + firstBytes, second, secondBytes);
    }
  }
  return combined;
}

LPITEMIDLIST ShellGlobals::SpecialFolderPidl(int folder) {
  LPITEMIDLIST pidl = nullptr;
  return SUCCEEDED(SHGetSpecialFolderLocation(nullptr, folder, &pidl)) ? pidl : nullptr;
}

com::ComPtr<IShellFolder> ShellGlobals::DesktopFolder() {
  com::ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.Put());
  return desktop;
}
