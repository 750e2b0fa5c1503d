#pragma once

// What kind of thing an item is, as its icon and its type name ("File folder", "Text Document") tell.

#include <string>

#include "ShellItem.h"
#include "SystemImageList.h"

namespace shell {

// `open` asks for a folder's open form; other items look the same open or closed.
IconKind IconOf(const ItemPath& item, bool open);
std::u16string TypeNameOf(const ItemPath& item);
// A ".zip" file, which the namespace shows as a compressed folder.
bool IsCompressedFolder(const ShellItem& item);

}  // namespace shell
