/*
 * Answers SHGetFileInfoW in two steps: TargetOf turns the path or item list into a namespace item,
 * then the caller's flags choose which fields are filled from that item. With
 * SHGFI_USEFILEATTRIBUTES a path's item is made up from its text and the caller's attributes, so
 * the path need not exist. Fields that were not asked for keep what the caller had in them.
 */
#include <algorithm>
#include <optional>

#include "ItemTypes.h"
#include "NamespaceContents.h"
#include "SystemImageList.h"
#include "crt/CaseFold.h"
#include "fs/Files.h"
#include "shell/FileInfo.h"

namespace {

// Bits that would need the file itself; with SHGFI_USEFILEATTRIBUTES they come from the caller's attributes.
constexpr SFGAOF kBitsOnDisk = SFGAO_HASSUBFOLDER | SFGAO_READONLY | SFGAO_HIDDEN;

// A path's item as the caller describes it, without looking at the disk: its last name, on its drive.
shell::ItemPath DescribedItem(std::u16string_view path, DWORD fileAttributes) {
  // For "d:\docs\a.txt" the name is "a.txt" and the drive D; a path without a drive letter is put
  // on C.
  const size_t separator = path.find_last_of(u"\\/");
  const std::u16string_view name = separator == std::u16string_view::npos ? path : path.substr(separator + 1);
  const char16_t letter = path.size() >= 2 && path[1] == u':' ? crt::AsciiToUpper(path[0]) : u'C';
  return {shell::ShellItem::OfShellFolder(CLSID_MyComputer), shell::ShellItem::OfDrive(letter),
          shell::ShellItem::OfEntry(std::u16string(name), (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)};
}

std::optional<shell::ItemPath> TargetOf(LPCWSTR path, DWORD fileAttributes, UINT flags) {
  // With SHGFI_PIDL the argument is an item list, not text, so this goes before anything that
  // reads it as a string.
  if ((flags & SHGFI_PIDL) != 0) {
    return shell::ReadPath({}, reinterpret_cast<PCIDLIST_ABSOLUTE>(path));
  }
  if (path == nullptr) {
    return std::nullopt;
  }
  if ((flags & SHGFI_USEFILEATTRIBUTES) != 0) {
    return DescribedItem(path, fileAttributes);
  }
  shell::ItemPath item;
  if (FAILED(shell::ParseName(path, item))) {
    return std::nullopt;
  }
  return item;
}

// SFGAO_HASSUBFOLDER has no counterpart among file attributes, so it is left out of the query and
// not added back.
SFGAOF DescribedAttributes(const shell::ItemPath& item, DWORD fileAttributes) {
  return shell::AttributesOf(item, ~kBitsOnDisk) | ((fileAttributes & FILE_ATTRIBUTE_READONLY) ? SFGAO_READONLY : 0) |
         ((fileAttributes & FILE_ATTRIBUTE_HIDDEN) ? SFGAO_HIDDEN : 0);
}

template <size_t Capacity>
void CopyCut(const std::u16string& text, WCHAR (&buffer)[Capacity]) {
  // One place is kept for the terminator: in a buffer of 80, text of 100 characters is cut to 79.
  const size_t length = std::min(text.size(), Capacity - 1);
  std::copy_n(text.begin(), length, buffer);
  buffer[length] = u'\0';
}

}  // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags) {
  if (info == nullptr || infoSize < sizeof(SHFILEINFOW)) {
    return 0;
  }
  const auto item = TargetOf(path, fileAttributes, flags);
  if (!item) {
    return 0;
  }
  const bool small = (flags & SHGFI_SMALLICON) != 0;
  const shell::IconKind icon = shell::IconOf(*item, (flags & SHGFI_OPENICON) != 0);
  if ((flags & (SHGFI_ICON | SHGFI_SYSICONINDEX)) != 0) {
    info->iIcon = shell::IconIndex(icon);
  }
  if ((flags & SHGFI_ICON) != 0) {
    info->hIcon = shell::NewSystemIcon(icon, small);
  }
  if ((flags & SHGFI_DISPLAYNAME) != 0) {
    CopyCut(shell::DisplayNameOf(*item, SHGDN_NORMAL), info->szDisplayName);
  }
  if ((flags & SHGFI_TYPENAME) != 0) {
    CopyCut(shell::TypeNameOf(*item), info->szTypeName);
  }
  if ((flags & SHGFI_ATTRIBUTES) != 0) {
    info->dwAttributes = (flags & SHGFI_USEFILEATTRIBUTES) != 0 ? DescribedAttributes(*item, fileAttributes)
                                                                : shell::AttributesOf(*item, ~SFGAOF{0});
  }
  // With this flag the result is the image list that iIcon indexes, not a plain 1.
  if ((flags & SHGFI_SYSICONINDEX) != 0) {
    return reinterpret_cast<DWORD_PTR>(shell::SystemImageList(small));
  }
  return 1;
}
