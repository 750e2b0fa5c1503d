/*
 * Flattens the targets into one list in the order the job must work. AddItem classifies a path
 * and, for a folder, lets AddFolderContent add the children first, each through AddItem again.
 * Kinds and sizes are those found during the walk.
 */
#include "enginesim/shredder/ShredItems.h"

#include <algorithm>
#include <system_error>

#include "crt/Utf.h"

namespace enginesim::shredder {
namespace {

std::u16string ChildPath(const std::u16string& folder, const std::filesystem::path& name) {
  // "D:\" already ends in a backslash and gives "D:\a"; "C:\x" needs one and gives "C:\x\a".
  std::u16string path = folder;
  if (path.empty() || path.back() != u'\\') {
    path += u'\\';
  }
  return path + crt::Utf8ToUtf16(name.string());
}

ShredItem::Kind KindOf(const std::filesystem::path& host, uint64_t& size) {
  std::error_code error;
  // Looks at the link itself, and links are sorted out first, so a link to a folder is not walked.
  // A status that can't be read counts as missing, because exists is false for it.
  const std::filesystem::file_status status = std::filesystem::symlink_status(host, error);
  if (std::filesystem::is_symlink(status)) {
    return ShredItem::Kind::kLink;
  }
  if (!std::filesystem::exists(status)) {
    return ShredItem::Kind::kMissing;
  }
  if (std::filesystem::is_directory(status)) {
    return ShredItem::Kind::kFolder;
  }
  if (!std::filesystem::is_regular_file(status)) {
    return ShredItem::Kind::kUnsupported;
  }
  size = std::filesystem::file_size(host, error);
  return error ? ShredItem::Kind::kMissing : ShredItem::Kind::kFile;
}

void AddFolderContent(const std::filesystem::path& host, const std::u16string& windowsPath,
                      std::vector<ShredItem>& items);

void AddItem(const std::filesystem::path& host, std::u16string windowsPath, bool keepFolder,
             std::vector<ShredItem>& items) {
  ShredItem item{ShredItem::Kind::kMissing, std::move(windowsPath), host, 0};
  item.kind = KindOf(host, item.size);
  if (item.kind == ShredItem::Kind::kFolder) {
    AddFolderContent(host, item.windowsPath, items);
    if (keepFolder) {
      return;
    }
  }
  items.push_back(std::move(item));
}

// A folder that cannot be listed keeps its content, and its removal then fails and is reported.
void AddFolderContent(const std::filesystem::path& host, const std::u16string& windowsPath,
                      std::vector<ShredItem>& items) {
  // Collected before descending, so that no folder stays open while its children are walked.
  std::vector<std::filesystem::path> children;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(host, error), end; !error && entry != end; entry.increment(error)) {
    children.push_back(entry->path().filename());
  }
  // The iterator promises no order; sorting makes the job's order repeatable.
  std::sort(children.begin(), children.end());
  for (const std::filesystem::path& name : children) {
    // Only a target can be kept, so children pass false.
    AddItem(host / name, ChildPath(windowsPath, name), false, items);
  }
}

}  // namespace

std::vector<ShredItem> ListShredItems(const std::vector<ShredTarget>& targets, bool keepTargetFolders) {
  std::vector<ShredItem> items;
  for (const ShredTarget& target : targets) {
    const bool isDrive = target.windowsPath.size() == 3;  // "D:\": a drive's folder always stays
    AddItem(target.host, target.windowsPath, keepTargetFolders || isDrive, items);
  }
  return items;
}

}  // namespace enginesim::shredder
