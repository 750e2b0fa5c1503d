/*
 * Answers the shell's C-style namespace calls by turning a folder number, a name or an item list
 * into a shell::ItemPath, and that into a list or a path for the caller. The out parameters are
 * cleared before the work starts, so a failure past the argument checks leaves them empty.
 */
#include <algorithm>

#include "DesktopFolders.h"
#include "NamespaceContents.h"
#include "ShellFolder.h"
#include "com/ComErrors.h"
#include "shell/ShellFolder.h"

namespace {

// The place a CSIDL_ number names, when it is one of the desktop's folders or a known folder that exists.
HRESULT SpecialFolder(int folder, shell::ItemPath& item) {
  // The create flag is taken off only for the comparisons; SHGetFolderPathW below still gets it.
  const int number = folder & ~CSIDL_FLAG_CREATE;
  if (number == CSIDL_DESKTOP) {
    item.clear();
    return S_OK;
  }
  if (const shell::DesktopFolder* desktopFolder = shell::FindDesktopFolder(number)) {
    item = {shell::ShellItem::OfShellFolder(desktopFolder->clsid)};
    return S_OK;
  }
  WCHAR path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return E_INVALIDARG;
  }
  return shell::ParseName(path, item);
}

HRESULT HandOut(const shell::ItemPath& item, PIDLIST_ABSOLUTE* list) {
  *list = shell::AllocateList(item);
  return *list == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** desktop) {
  if (desktop == nullptr) {
    return E_INVALIDARG;
  }
  *desktop = new shell::ShellFolder({});
  return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, PIDLIST_ABSOLUTE* list) {
  if (list == nullptr) {
    return E_INVALIDARG;
  }
  *list = nullptr;
  shell::ItemPath item;
  const HRESULT result = SpecialFolder(folder, item);
  return FAILED(result) ? result : HandOut(item, list);
}

HRESULT SHParseDisplayName(LPCWSTR name, IBindCtx*, PIDLIST_ABSOLUTE* list, SFGAOF wanted, SFGAOF* attributes) {
  if (name == nullptr || list == nullptr) {
    return E_INVALIDARG;
  }
  *list = nullptr;
  if (attributes != nullptr) {
    *attributes = 0;
  }
  shell::ItemPath item;
  if (const HRESULT result = shell::ParseName(name, item); FAILED(result)) {
    return result;
  }
  // Only bits in `wanted` can come back; what the caller had in *attributes is not read.
  if (attributes != nullptr) {
    *attributes = shell::AttributesOf(item, wanted);
  }
  return HandOut(item, list);
}

// The result code is dropped: any failure, a null path included, shows as a null list.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) {
  PIDLIST_ABSOLUTE list = nullptr;
  SHParseDisplayName(path, nullptr, &list, 0, nullptr);
  return list;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (path == nullptr) {
    return FALSE;
  }
  path[0] = u'\0';
  const auto item = shell::ReadPath({}, list);
  if (!item) {
    return FALSE;
  }
  // The empty item is the desktop, which has a directory though it is not drive-based. Other
  // virtual folders give an empty text and so FALSE.
  const std::u16string text =
      item->empty() ? shell::DisplayNameOf(*item, SHGDN_FORPARSING) : shell::FileSystemPath(*item);
  // MAX_PATH counts the terminator, so with 260 the longest text that fits is 259 characters.
  if (text.empty() || text.size() >= MAX_PATH) {
    return FALSE;
  }
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = u'\0';
  return TRUE;
}
