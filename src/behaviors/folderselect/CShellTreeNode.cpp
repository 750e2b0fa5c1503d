/*
 * Loads the shell namespace into nodes and finds nodes by item list or by path. Loading binds a
 * node to its folder, lists the items and builds a child for each accepted one; a search descends
 * from child to child and loads a level where needed. levels_ steers the loading: it is handed
 * down reduced by one, and zero stops the descent. A child reads its names through its parent's
 * folder, so the parent has to be bound before its children are built. Destroying or reloading a
 * node's children destroys everything below them.
 */
#include "behaviors/folderselect/CShellTreeNode.h"

#include <string_view>
#include <vector>

#include "behaviors/folderselect/CTreeVisitor.h"
#include "crt/CaseFold.h"
#include "fs/KnownFolders.h"
#include "gdi/Images.h"
#include "shell/FileInfo.h"
#include "shell/Shell.h"
#include "suite/common/DepFiles.h"
#include "win32/WindowStyles.h"

namespace {

// A file that the shell also presents as a folder, such as a .zip, has all three bits;
// SFGAO_STREAM tells it from an ordinary directory.
constexpr SFGAOF kCompressedFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;
constexpr SFGAOF kChildAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;

// GetAttributesOf reads the asked bits from the same variable it answers in. A failed call counts
// as no attribute set.
SFGAOF AttributesOf(IShellFolder* folder, PCUITEMID_CHILD item, SFGAOF wanted) {
  SFGAOF attributes = wanted;
  return SUCCEEDED(folder->GetAttributesOf(1, &item, &attributes)) ? attributes : 0;
}

// "C:\" of the folder that holds Windows.
std::u16string WindowsDriveRoot() {
  WCHAR windows[MAX_PATH] = {};
  // IsOnWindowsDrive takes the empty result as "not on that drive".
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, windows))) {
    return {};
  }
  return std::u16string(windows).substr(0, 3);
}

// The path's components ("C:", "Data", "Music"; a network path starts with two empty ones).
std::vector<std::u16string_view> ComponentsOf(std::u16string_view path) {
  // One trailing separator is dropped, so "C:\Data\" and "C:\Data" both give two components and
  // FindByPath stops at the same level.
  if (path.ends_with(u'\\')) {
    path.remove_suffix(1);
  }
  std::vector<std::u16string_view> components;
  size_t start = 0;
  while (true) {
    const size_t end = path.find(u'\\', start);
    // Without another separator the count runs past the end, which substr cuts to the rest.
    components.push_back(path.substr(start, end - start));
    if (end == std::u16string_view::npos) {
      return components;
    }
    start = end + 1;
  }
}

// The first `level` components, each followed by a separator.
std::u16string LeadingComponents(const std::vector<std::u16string_view>& components, size_t level) {
  std::u16string leading;
  // For "C:\Data\Music", level 2 gives "C:\Data\"; a level beyond the last component gives the
  // whole path.
  for (size_t index = 0; index < level && index < components.size(); ++index) {
    leading += components[index];
    leading += u'\\';
  }
  return leading;
}

}  // namespace

std::unique_ptr<CShellTreeNode> CShellTreeNode::MakeRoot() {
  std::unique_ptr<CShellTreeNode> root(new CShellTreeNode());
  // The root has no parent through which BindFolder could reach a folder, so the desktop's is set
  // here. levels_ stays 0 until a caller sets it or a search loads one level.
  root->folder_ = ShellGlobals::DesktopFolder();
  root->absolutePidl_.reset(ShellGlobals::DesktopPidl());
  // Each of the two members frees its own list, so they cannot share one.
  root->relativePidl_.reset(ShellGlobals::CopyPidl(root->absolutePidl_.get()));
  root->attributes_ = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
  if (root->folder_) {
    root->displayName_ = root->ReadName(root->folder_.Get(), SHGDN_INFOLDER);
    root->path_ = root->ReadName(root->folder_.Get(), SHGDN_FORPARSING);
  }
  return root;
}

CShellTreeNode::CShellTreeNode(CShellTreeNode* parent, LPITEMIDLIST relativePidl, DWORD flags, int depth, int levels,
                               SFGAOF attributes)
    : parent_(parent),
      relativePidl_(relativePidl),
      absolutePidl_(ShellGlobals::CombinePidls(parent->GetAbsolutePidl(), relativePidl)),
      flags_(flags),
      attributes_(attributes),
      depth_(depth),
      levels_(levels) {
  // ReadName uses relativePidl_, which the initialisers have filled by now. An unbound parent
  // leaves both names empty.
  displayName_ = ReadName(parent->GetFolder(), SHGDN_INFOLDER);
  path_ = ReadName(parent->GetFolder(), SHGDN_FORPARSING);
}

void CShellTreeNode::Accept(CTreeVisitor& visitor) { visitor.Visit(this); }

void CShellTreeNode::ClearChildren() { children_.clear(); }

// Replaces the children with a fresh listing, so pointers to the old nodes dangle afterwards. With
// levels_ 2 the children get 1 and load their own, while the grandchildren get 0 and stop. A
// negative count moves away from zero and does not limit the depth. Zero returns before the
// clearing, so children already present stay.
void CShellTreeNode::LoadChildren() {
  if (levels_ == 0) {
    return;
  }
  ClearChildren();
  if (!folder_ && !BindFolder()) {
    return;
  }
  const com::ComPtr<IEnumIDList> items = EnumerateItems();
  if (!items) {
    return;
  }
  PITEMID_CHILD item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK) {
    // AddChild takes over the item, so it must not be freed here.
    AddChild(item);
  }
  // Only a finished listing withdraws the children mark; a failed bind or a missing enumerator has
  // returned earlier and leaves it as it was.
  if (children_.empty()) {
    flags_ &= ~kNodeHasChildren;
  }
}

bool CShellTreeNode::BindFolder() {
  if (parent_ == nullptr || parent_->GetFolder() == nullptr ||
      FAILED(parent_->GetFolder()->BindToObject(relativePidl_.get(), nullptr, IID_IShellFolder, folder_.PutVoid()))) {
    return false;
  }
  // The result is not checked: a folder without IShellIcon still counts as bound.
  folder_->QueryInterface(IID_IShellIcon, icon_.PutVoid());
  return true;
}

com::ComPtr<IEnumIDList> CShellTreeNode::EnumerateItems() const {
  SHCONTF flags = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN;
  if (flags_ & kNodeIncludesFiles) {
    flags |= SHCONTF_NONFOLDERS;
  }
  com::ComPtr<IEnumIDList> items;
  // The program may run as a 32-bit process: the Windows drive is listed as it really is.
  const bool redirectionOff = IsOnWindowsDrive();
  const BOOL previous = redirectionOff ? dep_fsEnableWow64FsRedirection(FALSE) : TRUE;
  const HRESULT result = folder_->EnumObjects(nullptr, flags, items.Put());
  // The setting outlasts this call, so it is put back before the result is looked at.
  if (redirectionOff) {
    dep_fsEnableWow64FsRedirection(previous);
  }
  // S_FALSE, the answer for a folder without items, would pass SUCCEEDED, hence the test for S_OK
  // itself.
  if (result != S_OK) {
    items.Reset();
  }
  return items;
}

bool CShellTreeNode::IsOnWindowsDrive() const {
  const std::u16string root = WindowsDriveRoot();
  return !root.empty() && path_.size() >= root.size() &&
         crt::EqualsIgnoreAsciiCase(std::u16string_view(path_).substr(0, root.size()), root);
}

void CShellTreeNode::AddChild(LPITEMIDLIST item) {
  // From here the item has an owner: the early return below frees it, otherwise the child receives
  // it through release().
  OwnedPidl owned(item);
  const bool includesFiles = (flags_ & kNodeIncludesFiles) != 0;
  SFGAOF attributes = AttributesOf(folder_.Get(), item, kCompressedFolder);
  const bool compressed = (attributes & kCompressedFolder) == kCompressedFolder;
  if (compressed) {
    // A compressed folder is a file here, never browsed.
    attributes &= ~(SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR);
    if (!includesFiles) {
      return;
    }
  } else {
    attributes = AttributesOf(folder_.Get(), item, kChildAttributes);
  }
  flags_ |= kNodeHasChildren;
  // The child inherits kNodeIncludesFiles but not the children mark, which is decided from its own
  // attributes below.
  auto child = std::make_unique<CShellTreeNode>(this, owned.release(), flags_ & ~kNodeHasChildren, depth_ + 1,
                                                levels_ - 1, attributes);
  // SFGAO_HASSUBFOLDER says nothing about files, so when files are listed a directory without
  // subfolders is probed for any item at all.
  if (attributes & (SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR)) {
    child->flags_ |= kNodeHasChildren;
  } else if (includesFiles && (attributes & SFGAO_FILESYSTEM) && (attributes & SFGAO_FOLDER) &&
             child->CanEnumerateSomething()) {
    child->flags_ |= kNodeHasChildren;
  }
  // The pointer is taken before the move empties `child`; the node itself stays where it is when
  // the vector grows.
  CShellTreeNode* added = child.get();
  children_.push_back(std::move(child));
  if (added->HasLevels()) {
    added->LoadChildren();
  }
}

// Binds a local folder and leaves folder_ empty, so the probe does not turn the node into a bound
// one. The first item settles the answer. The parent's folder must be bound, as it is while
// AddChild runs.
bool CShellTreeNode::CanEnumerateSomething() const {
  com::ComPtr<IShellFolder> folder;
  if (FAILED(parent_->GetFolder()->BindToObject(relativePidl_.get(), nullptr, IID_IShellFolder, folder.PutVoid()))) {
    return false;
  }
  com::ComPtr<IEnumIDList> items;
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items.Put()) != S_OK) {
    return false;
  }
  PITEMID_CHILD item = nullptr;
  if (items->Next(1, &item, nullptr) != S_OK) {
    return false;
  }
  ShellGlobals::FreePidl(item);
  return true;
}

std::u16string CShellTreeNode::ReadName(IShellFolder* parentFolder, SHGDNF flags) {
  STRRET name;
  if (parentFolder == nullptr || FAILED(parentFolder->GetDisplayNameOf(relativePidl_.get(), flags, &name))) {
    return {};
  }
  // Any other type is a record StrRetToStrW is not given; it is the one failure here that leaves
  // an error text.
  if (name.uType != STRRET_WSTR && name.uType != STRRET_OFFSET && name.uType != STRRET_CSTR) {
    errorText_ = u"Cannot parse STRRET";
    return {};
  }
  LPWSTR text = nullptr;
  if (FAILED(StrRetToStrW(&name, relativePidl_.get(), &text))) {
    return {};
  }
  std::u16string result(text);
  // StrRetToStrW allocates the text with the shell's task allocator, so it goes back there once
  // copied.
  ShellGlobals::Get().Allocator()->Free(text);
  return result;
}

// Each step uses up one item of the list: FindChildByPidl moves `rest` past the match and the
// child goes on from there. A null list or the zero-sized terminator means this node is the one
// sought.
ITreeNode* CShellTreeNode::FindByPidl(LPCITEMIDLIST pidl) {
  LoadOnceForSearch();
  if (pidl == nullptr || pidl->mkid.cb == 0) {
    return this;
  }
  LPCITEMIDLIST rest = pidl;
  ITreeNode* child = FindChildByPidl(rest);
  return child != nullptr ? child->FindByPidl(rest) : nullptr;
}

void CShellTreeNode::LoadOnceForSearch() {
  if (children_.empty() && levels_ == 0) {
    // levels_ stays 1 afterwards, so an item that proved empty is not listed again by the next
    // search.
    levels_ = 1;
    LoadChildren();
  }
}

// `level` is the number of components the sought child must match. For "C:\Data", level 1 looks
// for "C:\", level 2 for "C:\Data\", and the node reached with level 3 is the result.
ITreeNode* CShellTreeNode::FindByPath(const std::u16string& path, size_t level) {
  if (level == ComponentsOf(path).size() + 1) {
    return this;
  }
  LoadOnceForSearch();
  ITreeNode* child = FindChildByPath(path, level);
  return child != nullptr ? child->FindByPath(path, level + 1) : nullptr;
}

ITreeNode* CShellTreeNode::FindChildByPath(const std::u16string& path, size_t level) {
  const std::u16string wanted = LeadingComponents(ComponentsOf(path), level);
  for (const auto& child : children_) {
    std::u16string childPath = child->GetPath();
    // A network item without a path is matched by name: "srv" becomes "\\srv\", which is what
    // level 3 of "\\srv\share" asks for, the two empty components counting as levels.
    if (childPath.empty() && path.starts_with(u"\\\\")) {
      childPath = u"\\\\" + child->GetDisplayName();
    }
    if (!childPath.ends_with(u'\\')) {
      childPath += u'\\';
    }
    if (crt::EqualsIgnoreAsciiCase(childPath, wanted)) {
      return child.get();
    }
  }
  return nullptr;
}

ITreeNode* CShellTreeNode::FindChildByPidl(LPCITEMIDLIST& pidl) {
  for (const auto& child : children_) {
    if (child->IsSameRelativePidl(pidl)) {
      // The caller's list moves on only after a match; on failure it is unchanged.
      pidl = ShellGlobals::PidlItem(pidl, 1);
      return child.get();
    }
  }
  return nullptr;
}

ITreeNode* CShellTreeNode::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

bool CShellTreeNode::IsFolderLike() const {
  if ((attributes_ & kCompressedFolder) == kCompressedFolder) {
    return HasChildren();
  }
  return (attributes_ & (SFGAO_HASSUBFOLDER | SFGAO_FOLDER)) != 0 || HasChildren();
}

bool CShellTreeNode::IsNetwork() const {
  const LPCITEMIDLIST network = ShellGlobals::Get().NetworkPidl();
  return network != nullptr && IsSameAbsolutePidl(network);
}

bool CShellTreeNode::IsUnderNetwork() const {
  const LPCITEMIDLIST network = ShellGlobals::Get().NetworkPidl();
  return network != nullptr && ShellGlobals::PidlIsPrefix(network, absolutePidl_.get());
}

bool CShellTreeNode::IsSameAbsolutePidl(LPCITEMIDLIST pidl) const {
  return ShellGlobals::PidlEquals(absolutePidl_.get(), pidl);
}

bool CShellTreeNode::IsSameRelativePidl(LPCITEMIDLIST pidl) const {
  // `pidl` may continue with deeper items, so only a copy of its first one is compared.
  const OwnedPidl first(ShellGlobals::CopyFirstItem(pidl));
  return ShellGlobals::PidlEquals(relativePidl_.get(), first.get());
}

const NodeIconInfo& CShellTreeNode::GetIconInfo() {
  // A negative index counts as not read yet. ReadIcon raises negative results to 0, so each icon
  // is read once.
  if (normalIcon_.systemIndex < 0) {
    normalIcon_ = ReadIcon(0);
  }
  return normalIcon_;
}

const NodeIconInfo& CShellTreeNode::GetOpenIconInfo() {
  if (openIcon_.systemIndex < 0) {
    openIcon_ = ReadIcon(SHGFI_OPENICON);
  }
  return openIcon_;
}

NodeIconInfo CShellTreeNode::ReadIcon(UINT extraFlags) const {
  SHFILEINFOW info;
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolutePidl_.get()), 0, &info, sizeof(info),
                 SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON | extraFlags);
  if (info.hIcon != nullptr) {
    DestroyIcon(info.hIcon);
  }
  return NodeIconInfo{info.iIcon < 0 ? 0 : info.iIcon};
}

int CShellTreeNode::CompareTo(const ITreeNode& other) const {
  if (parent_ == nullptr || parent_->GetFolder() == nullptr) {
    return 0;
  }
  // Both lists are read relative to this node's parent, so `other` has to be a sibling. The order
  // is the signed low word of the result: 0xFFFF becomes -1.
  const HRESULT order = parent_->GetFolder()->CompareIDs(0, relativePidl_.get(), other.GetRelativePidl());
  return static_cast<SHORT>(order & 0xFFFF);
}

void CShellTreeNode::Open() {
  if (folder_) {
    return;
  }
  SHELLEXECUTEINFOW execute;
  execute.lpFile = path_.c_str();
  execute.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&execute);
}
