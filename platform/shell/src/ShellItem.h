#pragma once

// One item of the namespace and its bytes in an item identifier list. The bytes after the count:
//   a kind byte (1 shell folder, 2 drive, 3 file-system entry) and a flags byte (1: a folder), then
//   1: the folder's class identifier (16 bytes, its fields little-endian);
//   2: the drive letter (one UTF-16 unit);
//   3: the entry's name as the folder spells it (UTF-16 with a terminator), then the same name in the ANSI
//      code page with a terminator, which names given as STRRET_OFFSET point at.
// An item too short for its kind, an entry without a name or a kind we do not know makes the whole list
// unreadable.

#include <optional>
#include <string>
#include <vector>

#include "com/Guid.h"
#include "shell/ItemIdList.h"

namespace shell {

enum class ItemKind : BYTE { ShellFolder = 1, Drive = 2, Entry = 3 };

struct ShellItem {
  ItemKind kind = ItemKind::Entry;
  GUID clsid{};
  char16_t letter = u'\0';
  std::u16string name;
  bool folder = false;

  static ShellItem OfShellFolder(REFCLSID clsid);
  static ShellItem OfDrive(char16_t letter);
  static ShellItem OfEntry(std::u16string name, bool folder);
};

// The items from the desktop down to one item; empty for the desktop itself.
using ItemPath = std::vector<ShellItem>;

// Where the ANSI name of an entry item starts, from the start of its count.
size_t AnsiNameOffset(const ShellItem& item);

std::vector<BYTE> EncodeItem(const ShellItem& item);
// A new list of the items in the task allocator.
ITEMIDLIST* AllocateList(const ItemPath& items);
// Nothing when the list is null or unreadable.
std::optional<ItemPath> DecodeList(const ITEMIDLIST* list);

}  // namespace shell
