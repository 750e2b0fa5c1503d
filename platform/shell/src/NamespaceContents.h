#pragma once

// What the namespace holds and says about its items, for paths of items from the desktop down.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ShellItem.h"
#include "shell/ShellFolder.h"

namespace shell {

// `relative` read and appended to `base`; nothing when it is unreadable or does not name a place the
// namespace could hold (a drive outside Computer, an entry below a file ...).
std::optional<ItemPath> ReadPath(const ItemPath& base, const ITEMIDLIST* relative);

// "C:\" for a drive, "C:\dir\file" for an entry; empty outside the file system.
std::u16string FileSystemPath(const ItemPath& item);

// Whether the item binds to a folder object: the desktop, its shell folders, drives and real folders.
bool IsBrowsable(const ItemPath& item);
// The children of a browsable item that the SHCONTF_ flags ask for, in the folder's order. A compressed
// folder is listed both with the folders and with the other files.
HRESULT ListChildren(const ItemPath& folder, SHCONTF flags, std::vector<ShellItem>& children);

SFGAOF AttributesOf(const ItemPath& item, SFGAOF wanted);
std::u16string DisplayNameOf(const ItemPath& item, SHGDNF flags);

// A path ("C:\dir") of an existing item or a shell folder's parsing name ("::{...}").
HRESULT ParseName(std::u16string_view name, ItemPath& item);

// The order of items in one folder: shell folders as the desktop has them, drives by letter, then
// folders before files, each by name without regard to case.
int CompareItems(const ShellItem& first, const ShellItem& second);

// Whether `item` begins with the items of `prefix` (names compared as CompareItems does).
bool StartsWith(const ItemPath& item, const ItemPath& prefix);

}  // namespace shell
