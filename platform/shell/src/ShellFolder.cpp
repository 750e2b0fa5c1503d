/*
 * Implements the folder object through which callers walk the shell namespace. Each object holds
 * its location as a path of items from the desktop; methods that take an item list join it to that
 * location through Resolve and work on the full path. Names go the other way: ParseDisplayName
 * makes a full path and cuts the location off again. Listing, attributes, names and icons come
 * from helper functions, while BindToObject creates the folder object for a deeper place.
 */
#include "ShellFolder.h"

#include "IdListEnumerator.h"
#include "ItemIconExtractor.h"
#include "ItemTypes.h"
#include "NameRecords.h"
#include "NamespaceContents.h"
#include "com/ComErrors.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"

namespace shell {

namespace {

// Clears the out pointer so that a caller who ignores the result doesn't use a stale one.
HRESULT NotProvided(void** object) {
  if (object != nullptr) {
    *object = nullptr;
  }
  return E_NOTIMPL;
}

// CompareIDs answers the order in the low 16 bits of a success code.
HRESULT OrderResult(int order) { return static_cast<HRESULT>(static_cast<USHORT>(static_cast<short>(order))); }

bool ExistsAsFolder(const ItemPath& item) {
  const std::u16string path = FileSystemPath(item);
  // Places without a file-system path have nothing on disk to check and count as existing.
  if (path.empty()) {
    return true;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where the list's last item keeps `text` in ANSI, counted from the start of the list, when it does.
std::optional<UINT> AnsiNameOffsetIn(PCUIDLIST_RELATIVE list, const ItemPath& item, const std::u16string& text) {
  // The offset is of use just when the text is the stored name itself. An empty list has no last
  // item, and a full path or otherwise altered name differs from what the list holds.
  if (list == nullptr || list->mkid.cb == 0 || item.back().kind != ItemKind::Entry || text != item.back().name) {
    return std::nullopt;
  }
  const ShellItem& last = item.back();
  const auto* lastItem = reinterpret_cast<const BYTE*>(ILFindLastID(list));
  const auto* first = reinterpret_cast<const BYTE*>(list);
  // With the last item 20 bytes into the list and its ANSI name 14 bytes into the item, the result
  // is 34.
  return static_cast<UINT>(static_cast<size_t>(lastItem - first) + AnsiNameOffset(last));
}

}  // namespace

ShellFolder::ShellFolder(ItemPath location) : location_(std::move(location)) {}

HRESULT ShellFolder::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  // IUnknown is answered with the IShellFolder pointer each time, since COM callers compare
  // IUnknown pointers to tell whether two interfaces belong to one object.
  if (iid == IID_IUnknown || iid == IID_IShellFolder) {
    return Give(static_cast<IShellFolder*>(this), object);
  }
  if (iid == IID_IShellIcon) {
    return Give(static_cast<IShellIcon*>(this), object);
  }
  return NoInterface(object);
}

// The result is a full path that begins with location_. Callers compare its size with
// location_.size() to notice a list that names the folder itself.
std::optional<ItemPath> ShellFolder::Resolve(PCUIDLIST_RELATIVE relative) const {
  return ReadPath(location_, relative);
}

std::optional<std::u16string> ShellFolder::AbsoluteName(std::u16string_view name) const {
  // Names starting with :: and names with a drive letter are already absolute and pass unchanged.
  if (name.starts_with(u"::") || (name.size() >= 2 && name[1] == u':')) {
    return std::u16string(name);
  }
  const std::u16string folder = FileSystemPath(location_);
  if (folder.empty() || name.empty()) {
    return std::nullopt;
  }
  return folder + (folder.ends_with(u'\\') ? u"" : u"\\") + std::u16string(name);
}

HRESULT ShellFolder::ParseDisplayName(HWND, IBindCtx*, LPWSTR name, ULONG* eaten, PIDLIST_RELATIVE* list,
                                      ULONG* attributes) {
  if (name == nullptr || list == nullptr) {
    return E_INVALIDARG;
  }
  *list = nullptr;
  const std::u16string_view text(name);
  const auto absolute = AbsoluteName(text);
  if (!absolute) {
    return E_INVALIDARG;
  }
  ItemPath item;
  if (const HRESULT result = ParseName(*absolute, item); FAILED(result)) {
    return result;
  }
  // An absolute name may lead outside this folder, and such an item can't be written as a list
  // relative to it.
  if (!StartsWith(item, location_)) {
    return E_INVALIDARG;
  }
  *list = AllocateList(ItemPath(item.begin() + static_cast<std::ptrdiff_t>(location_.size()), item.end()));
  if (*list == nullptr) {
    return E_OUTOFMEMORY;
  }
  if (eaten != nullptr) {
    *eaten = static_cast<ULONG>(text.size());
  }
  // On entry the value holds the attributes the caller asks about, on return the answer for them.
  if (attributes != nullptr) {
    *attributes = AttributesOf(item, *attributes);
  }
  return S_OK;
}

HRESULT ShellFolder::EnumObjects(HWND, SHCONTF flags, IEnumIDList** items) {
  if (items == nullptr) {
    return E_INVALIDARG;
  }
  *items = nullptr;
  std::vector<ShellItem> children;
  // The children are gathered before the enumerator exists, so a failure leaves *items null and
  // nothing to free.
  if (const HRESULT result = ListChildren(location_, flags, children); FAILED(result)) {
    return result;
  }
  *items = new IdListEnumerator(std::move(children));
  return S_OK;
}

HRESULT ShellFolder::BindToObject(PCUIDLIST_RELATIVE list, IBindCtx*, REFIID iid, void** object) {
  if (object == nullptr) {
    return E_INVALIDARG;
  }
  *object = nullptr;
  const auto item = Resolve(list);
  // An equal size means an empty list, which names this folder and no child.
  if (!item || item->size() == location_.size()) {
    return E_INVALIDARG;
  }
  // Tested before IsBrowsable so that compressed folders give E_NOTIMPL and not the
  // invalid-argument error.
  if (IsCompressedFolder(item->back())) {
    return E_NOTIMPL;
  }
  if (!IsBrowsable(*item)) {
    return E_INVALIDARG;
  }
  // The list may be older than the disk: a folder deleted since then is reported as a missing
  // path.
  if (!ExistsAsFolder(*item)) {
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  auto* folder = new ShellFolder(*item);
  const HRESULT result = folder->QueryInterface(iid, object);
  // QueryInterface took its own reference for the caller, so this drops the one from creation; if
  // the interface was refused, that frees the folder.
  folder->Release();
  return result;
}

HRESULT ShellFolder::BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** object) { return NotProvided(object); }

HRESULT ShellFolder::CompareIDs(LPARAM, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) {
  const auto left = Resolve(first);
  const auto right = Resolve(second);
  if (!left || !right) {
    return E_INVALIDARG;
  }
  // Both paths share the items of location_, so the comparison starts behind them and the first
  // difference decides.
  for (size_t at = location_.size(); at < left->size() && at < right->size(); ++at) {
    if (const int order = CompareItems((*left)[at], (*right)[at]); order != 0) {
      // An order of -1 becomes 0x0000FFFF: a success code whose low half reads as -1, where a
      // plain cast would look like a failure.
      return OrderResult(order);
    }
  }
  // When one path is the start of the other, the shorter sorts first: 3 and 4 items give 0 - 1 =
  // -1.
  return OrderResult((left->size() > right->size()) - (left->size() < right->size()));
}

HRESULT ShellFolder::CreateViewObject(HWND, REFIID, void** object) { return NotProvided(object); }

HRESULT ShellFolder::GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) {
  if (attributes == nullptr || (count > 0 && items == nullptr)) {
    return E_INVALIDARG;
  }
  const SFGAOF wanted = *attributes;
  // No items means the question is about this folder itself.
  if (count == 0) {
    *attributes = AttributesOf(location_, wanted);
    return S_OK;
  }
  SFGAOF common = wanted;
  for (UINT at = 0; at < count; ++at) {
    const auto item = Resolve(items[at]);
    if (!item) {
      return E_INVALIDARG;
    }
    // An attribute stays just when each item has it: answers of 5 and 6 leave 4. The sum is kept
    // in `common`, so a bad item leaves the caller's value untouched.
    common &= AttributesOf(*item, wanted);
  }
  *attributes = common;
  return S_OK;
}

// Of the items' user-interface objects only one item's icon extractor is given here.
HRESULT ShellFolder::GetUIObjectOf(HWND, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID iid, UINT*, void** object) {
  if (object == nullptr) {
    return E_INVALIDARG;
  }
  if (iid != IID_IExtractIconW || count != 1) {
    return NotProvided(object);
  }
  *object = nullptr;
  const auto item = items != nullptr ? Resolve(items[0]) : std::nullopt;
  if (!item || item->size() == location_.size()) {
    return E_INVALIDARG;
  }
  auto* extractor = new ItemIconExtractor(*item);
  const HRESULT result = extractor->QueryInterface(iid, object);
  // As in BindToObject, the creation reference is given up once QueryInterface has handed out its
  // own.
  extractor->Release();
  return result;
}

HRESULT ShellFolder::GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) {
  if (name == nullptr) {
    return E_INVALIDARG;
  }
  const auto path = Resolve(item);
  if (!path) {
    return E_INVALIDARG;
  }
  const std::u16string text = DisplayNameOf(*path, flags);
  // When the text equals the name stored in the item, the record can point into the caller's list
  // by offset.
  return MakeNameRecord(text, AnsiNameOffsetIn(item, *path, text), *name);
}

HRESULT ShellFolder::SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* renamed) {
  if (renamed != nullptr) {
    *renamed = nullptr;
  }
  return E_NOTIMPL;
}

// GIL_OPENICON asks for the icon of an opened folder; the answer is an index, not an icon handle.
HRESULT ShellFolder::GetIconOf(PCUITEMID_CHILD item, UINT flags, int* index) {
  if (index == nullptr) {
    return E_INVALIDARG;
  }
  const auto path = Resolve(item);
  if (!path) {
    return E_INVALIDARG;
  }
  *index = IconIndex(IconOf(*path, (flags & GIL_OPENICON) != 0));
  return S_OK;
}

}  // namespace shell
