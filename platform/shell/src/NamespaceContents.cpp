/*
 * Maps the shell's tree onto the drives and directories below it. An ItemPath runs down from the
 * desktop: empty is the desktop itself, then comes a desktop folder, under My Computer a drive,
 * and under that directory entries. ReadPath builds such a path from an item list and ParseName
 * from text; the other functions turn one into a file path, a name, attributes or children. They
 * rely on that shape without checking it again, so a new way to build paths must keep it. Nothing
 * is cached: each call asks the file system anew.
 */
#include "NamespaceContents.h"

#include <memory>

#include "DesktopFolders.h"
#include "ItemTypes.h"
#include "NamespaceHooks.h"
#include "com/ComErrors.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Drives.h"
#include "machine/NameFold.h"
#include "machine/WindowsPath.h"

namespace shell {

namespace {

constexpr SFGAOF kDesktopAttributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
constexpr SFGAOF kFileSystemFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;
constexpr SFGAOF kFileAttributes = SFGAO_FILESYSTEM | SFGAO_STREAM;
// A compressed folder shows itself as a folder and a stream at once. Its item has `folder` false
// where this is used, so ListChildren refuses it and AppendEntry accepts nothing below it.
constexpr SFGAOF kCompressedFolderAttributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using SearchHandle = std::unique_ptr<void, SearchCloser>;

// The search, or none when FindFirstFileW failed (its error stays the last error).
SearchHandle StartSearch(const std::u16string& pattern, WIN32_FIND_DATAW& data) {
  HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  // unique_ptr skips its deleter only for null, so INVALID_HANDLE_VALUE has to become null or
  // FindClose would be called on it.
  return SearchHandle(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

bool IsDrivePresent(char16_t letter, DWORD drives = GetLogicalDrives()) {
  // Bit 0 is A, so C is bit 2. The range check comes first, as it keeps the shift within 0 to 25;
  // a lower-case letter counts as absent.
  return letter >= u'A' && letter <= u'Z' && (drives & (1U << (letter - u'A'))) != 0;
}

bool IsComputer(const ShellItem& item) {
  return item.kind == ItemKind::ShellFolder && IsEqualCLSID(item.clsid, CLSID_MyComputer);
}

bool IsPlainName(const std::u16string& name) {
  // A separator or a dot name would make the joined path point somewhere other than a direct child
  // of the folder above.
  return name != u"." && name != u".." && name.find_first_of(u"\\/") == std::u16string::npos;
}

// Holds the rule for the shape of a path, one step at a time: a known desktop folder only at the
// top, a drive only directly under My Computer, an entry only under a drive or a directory. A
// drive item must therefore have `folder` set as well, or nothing would fit under it.
bool FitsUnder(const ItemPath& above, const ShellItem& item) {
  switch (item.kind) {
    case ItemKind::ShellFolder:
      return above.empty() && FindDesktopFolder(item.clsid) != nullptr;
    case ItemKind::Drive:
      return above.size() == 1 && IsComputer(above[0]) && item.letter >= u'A' && item.letter <= u'Z';
    case ItemKind::Entry:
      return above.size() >= 2 && above.back().kind != ItemKind::ShellFolder && above.back().folder &&
             IsPlainName(item.name);
  }
  return false;
}

bool IsDriveBased(const ItemPath& item) { return item.size() >= 2 && item[1].kind == ItemKind::Drive; }

std::u16string DriveRoot(char16_t letter) { return {letter, u':', u'\\'}; }

// A failed lookup leaves the buffer zeroed, so the result is then an empty string.
std::u16string DesktopDirectory() {
  WCHAR path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

ShellItem EntryOf(const WIN32_FIND_DATAW& data) {
  return ShellItem::OfEntry(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

bool IsWanted(const ShellItem& entry, bool hidden, SHCONTF flags) {
  if (entry.name == u"." || entry.name == u".." || (hidden && (flags & SHCONTF_INCLUDEHIDDEN) == 0)) {
    return false;
  }
  if (entry.folder) {
    return (flags & SHCONTF_FOLDERS) != 0;
  }
  // A compressed folder passes with either flag, since callers may look for it among folders or
  // among files.
  if (IsCompressedFolder(entry)) {
    return (flags & (SHCONTF_FOLDERS | SHCONTF_NONFOLDERS)) != 0;
  }
  return (flags & SHCONTF_NONFOLDERS) != 0;
}

HRESULT ListDirectory(const std::u16string& path, SHCONTF flags, std::vector<ShellItem>& children) {
  if (IsUnreadableFolder(path)) {
    return E_ACCESSDENIED;
  }
  // A drive root already ends in a backslash: "C:\" becomes "C:\*", and "C:\Temp" becomes
  // "C:\Temp\*".
  const std::u16string pattern = path + (path.ends_with(u'\\') ? u"*" : u"\\*");
  WIN32_FIND_DATAW data;
  const SearchHandle search = StartSearch(pattern, data);
  if (!search) {
    const DWORD error = GetLastError();
    // No match for "*" means an empty directory, as a drive root has no dot entries to find; that
    // is a success with no children.
    return error == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(error);
  }
  do {
    ShellItem entry = EntryOf(data);
    if (IsWanted(entry, (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0, flags)) {
      children.push_back(std::move(entry));
    }
  } while (FindNextFileW(search.get(), &data));
  return S_OK;
}

void ListDrives(std::vector<ShellItem>& children) {
  const DWORD drives = GetLogicalDrives();
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    if (IsDrivePresent(letter, drives)) {
      children.push_back(ShellItem::OfDrive(letter));
    }
  }
}

bool HasSubfolder(const std::u16string& path) {
  std::vector<ShellItem> children;
  if (FAILED(ListDirectory(path, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, children))) {
    return false;
  }
  // SHCONTF_FOLDERS lets compressed folders through too, so each child's own flag decides. A
  // directory that cannot be listed counts as having no subfolder.
  for (const ShellItem& child : children) {
    if (child.folder) {
      return true;
    }
  }
  return false;
}

SFGAOF OwnAttributesOf(const ItemPath& item) {
  if (item.empty()) {
    return kDesktopAttributes;
  }
  const ShellItem& last = item.back();
  switch (last.kind) {
    case ItemKind::ShellFolder:
      // The result is used unchecked: ReadPath and ParseName admit only shell folders that are in
      // the table.
      return FindDesktopFolder(last.clsid)->attributes;
    case ItemKind::Drive: {
      const UINT type = GetDriveTypeW(DriveRoot(last.letter).c_str());
      return kFileSystemFolder | (type == DRIVE_REMOVABLE || type == DRIVE_CDROM ? SFGAO_REMOVABLE : 0);
    }
    case ItemKind::Entry:
      break;
  }
  if (last.folder) {
    return kFileSystemFolder;
  }
  return IsCompressedFolder(last) ? kCompressedFolderAttributes : kFileAttributes;
}

// A file that is missing or cannot be queried adds no bits instead of failing the call.
SFGAOF FileAttributeBits(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return 0;
  }
  return ((attributes & FILE_ATTRIBUTE_READONLY) != 0 ? SFGAO_READONLY : 0) |
         ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0 ? SFGAO_HIDDEN : 0);
}

std::u16string DriveName(char16_t letter) {
  WCHAR label[MAX_PATH] = {};
  GetVolumeInformationW(DriveRoot(letter).c_str(), label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0);
  // A drive labelled Data gives "Data (D:)". When there is no label, or the volume cannot be read,
  // the drive's type name stands in.
  const std::u16string shown = label[0] != u'\0' ? std::u16string(label) : TypeNameOf({ShellItem::OfDrive(letter)});
  return shown + u" (" + letter + u":)";
}

HRESULT ParseShellFolderName(std::u16string_view name, ItemPath& item) {
  const std::u16string text(name);
  CLSID clsid;
  if (FAILED(CLSIDFromString(text.c_str(), &clsid)) || FindDesktopFolder(clsid) == nullptr) {
    return E_INVALIDARG;
  }
  item.push_back(ShellItem::OfShellFolder(clsid));
  return S_OK;
}

// Needs the separator after the colon, so "C:" and "C:name", which depend on a current directory,
// are refused.
bool IsDrivePath(std::u16string_view name) {
  return name.size() >= 3 && name[1] == u':' && (name[2] == u'\\' || name[2] == u'/');
}

// Extends the text path and the item path together by one component. The check on the last item
// stops a path from going on below a file.
HRESULT AppendEntry(std::u16string& path, std::u16string_view component, ItemPath& item) {
  if (!item.back().folder) {
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  // FindFirstFileW would take these as a pattern and return the first match, an entry the caller
  // did not name.
  if (component.find_first_of(u"*?") != std::u16string_view::npos) {
    return E_INVALIDARG;
  }
  path += path.ends_with(u'\\') ? u"" : u"\\";
  path += component;
  WIN32_FIND_DATAW data;
  if (!StartSearch(path, data)) {
    return HRESULT_FROM_WIN32(GetLastError());
  }
  // The item gets the name the search returned, not the spelling passed in.
  item.push_back(EntryOf(data));
  return S_OK;
}

HRESULT ParseFileSystemPath(std::u16string_view name, ItemPath& item) {
  std::u16string path;
  const DWORD error = machine::NormalizeWindowsPath(name, path);
  if (error != ERROR_SUCCESS) {
    return HRESULT_FROM_WIN32(error);
  }
  const char16_t letter = crt::AsciiToUpper(path[0]);
  if (!IsDrivePresent(letter)) {
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  item.push_back(ShellItem::OfShellFolder(CLSID_MyComputer));
  item.push_back(ShellItem::OfDrive(letter));
  std::u16string walked = DriveRoot(letter);
  // Starts at 3, past "C:\". For "C:\Temp\a.txt" the first round takes 3 to 7, "Temp", and the
  // second 8 to 13, "a.txt"; start is then 14, beyond the size of 13, and the walk ends. A drive
  // root has size 3 and adds no entry.
  for (size_t start = 3; start < path.size();) {
    const size_t end = std::min(path.find(u'\\', start), path.size());
    if (const HRESULT result = AppendEntry(walked, std::u16string_view(path).substr(start, end - start), item);
        FAILED(result)) {
      return result;
    }
    start = end + 1;
  }
  return S_OK;
}

// Desktop folders rank by their place in the table, found by subtracting pointers, so
// FindDesktopFolder must return an element of DesktopFolders() itself. The table must stay below
// 100 entries, or its ranks would run into the drives'.
int Rank(const ShellItem& item) {
  constexpr int kDrives = 100;
  constexpr int kFolders = 200;
  constexpr int kFiles = 300;
  switch (item.kind) {
    case ItemKind::ShellFolder:
      return static_cast<int>(FindDesktopFolder(item.clsid) - DesktopFolders().data());
    case ItemKind::Drive:
      return kDrives;
    case ItemKind::Entry:
      break;
  }
  return item.folder ? kFolders : kFiles;
}

template <typename T>
int Order(const T& first, const T& second) {
  return (first > second) - (first < second);
}

}  // namespace

std::optional<ItemPath> ReadPath(const ItemPath& base, const ITEMIDLIST* relative) {
  auto items = DecodeList(relative);
  if (!items) {
    return std::nullopt;
  }
  ItemPath path = base;
  for (ShellItem& item : *items) {
    // Each item is checked against the path built so far, the base and the earlier items included.
    // An item that is valid elsewhere fails the whole list here.
    if (!FitsUnder(path, item)) {
      return std::nullopt;
    }
    path.push_back(std::move(item));
  }
  return path;
}

std::u16string FileSystemPath(const ItemPath& item) {
  if (!IsDriveBased(item)) {
    return {};
  }
  std::u16string path = DriveRoot(item[1].letter);
  for (size_t at = 2; at < item.size(); ++at) {
    // The root brings its own backslash, so the separator starts with the second entry: C, Temp
    // and a.txt give "C:\Temp\a.txt".
    path += (at > 2 ? u"\\" : u"") + item[at].name;
  }
  return path;
}

bool IsBrowsable(const ItemPath& item) { return item.empty() || item.back().folder; }

HRESULT ListChildren(const ItemPath& folder, SHCONTF flags, std::vector<ShellItem>& children) {
  children.clear();
  if (!IsBrowsable(folder)) {
    return E_INVALIDARG;
  }
  if (IsDriveBased(folder)) {
    return ListDirectory(FileSystemPath(folder), flags, children);
  }
  // Above the drives there are only folders, so a caller that wants none gets an empty list and
  // success.
  if ((flags & SHCONTF_FOLDERS) == 0) {
    return S_OK;
  }
  if (folder.empty()) {
    for (const DesktopFolder& desktopFolder : DesktopFolders()) {
      children.push_back(ShellItem::OfShellFolder(desktopFolder.clsid));
    }
  } else if (IsComputer(folder.back())) {
    ListDrives(children);
  }
  return S_OK;
}

SFGAOF AttributesOf(const ItemPath& item, SFGAOF wanted) {
  SFGAOF attributes = OwnAttributesOf(item);
  const std::u16string path = FileSystemPath(item);
  if (path.empty()) {
    return attributes & wanted;
  }
  // These bits cost a directory listing or a file query, so they are fetched only on request.
  if ((wanted & SFGAO_HASSUBFOLDER) != 0 && item.back().folder && HasSubfolder(path)) {
    attributes |= SFGAO_HASSUBFOLDER;
  }
  if ((wanted & (SFGAO_READONLY | SFGAO_HIDDEN)) != 0) {
    attributes |= FileAttributeBits(path);
  }
  return attributes & wanted;
}

std::u16string DisplayNameOf(const ItemPath& item, SHGDNF flags) {
  const bool forParsing = (flags & SHGDN_FORPARSING) != 0;
  if (item.empty()) {
    return forParsing ? DesktopDirectory() : u"Desktop";
  }
  const ShellItem& last = item.back();
  switch (last.kind) {
    case ItemKind::ShellFolder:
      return forParsing ? u"::" + com::GuidToString(last.clsid) : std::u16string(FindDesktopFolder(last.clsid)->name);
    case ItemKind::Drive:
      return forParsing ? DriveRoot(last.letter) : DriveName(last.letter);
    case ItemKind::Entry:
      break;
  }
  // With SHGDN_INFOLDER the parsing name is relative to the parent, which for an entry is its bare
  // name.
  return forParsing && (flags & SHGDN_INFOLDER) == 0 ? FileSystemPath(item) : last.name;
}

HRESULT ParseName(std::u16string_view name, ItemPath& item) {
  item.clear();
  if (name.starts_with(u"::")) {
    return ParseShellFolderName(name.substr(2), item);
  }
  if (!IsDrivePath(name)) {
    return E_INVALIDARG;
  }
  const HRESULT result = ParseFileSystemPath(name, item);
  if (FAILED(result)) {
    // A walk that fails midway has already added the computer, the drive and perhaps some folders;
    // the caller must not see that partial path.
    item.clear();
  }
  return result;
}

int CompareItems(const ShellItem& first, const ShellItem& second) {
  if (const int byRank = Order(Rank(first), Rank(second)); byRank != 0) {
    return byRank;
  }
  if (first.kind == ItemKind::Drive) {
    return Order(first.letter, second.letter);
  }
  // Folding makes names that differ only in case equal. Two shell folders of equal rank are the
  // same table entry, hence 0.
  return first.kind == ItemKind::Entry ? Order(machine::FoldName(first.name), machine::FoldName(second.name)) : 0;
}

// A path starts with itself, and the empty path, the desktop, is a prefix of every item.
bool StartsWith(const ItemPath& item, const ItemPath& prefix) {
  if (item.size() < prefix.size()) {
    return false;
  }
  for (size_t at = 0; at < prefix.size(); ++at) {
    if (item[at].kind != prefix[at].kind || CompareItems(item[at], prefix[at]) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace shell
