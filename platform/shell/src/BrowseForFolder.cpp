/*
 * Plays the folder dialog without showing a window. Browse describes the request, Record stores it
 * and takes the oldest scripted path, and that path becomes an item list whose name and icon index
 * are written back into the caller's structure. Requests and choices share one mutex.
 */
#include "shell/BrowseForFolder.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>

#include "shell/FileInfo.h"

namespace {

std::mutex g_mutex;
std::deque<std::u16string> g_choices;
std::vector<shell::FolderDialogRequest> g_requests;

// Storing the request and taking its answer happen under one lock, so concurrent dialogs get
// choices in the order they are recorded. With two paths scripted, the third call gets nullopt.
std::optional<std::u16string> Record(shell::FolderDialogRequest request) {
  std::lock_guard lock(g_mutex);
  g_requests.push_back(std::move(request));
  if (g_choices.empty()) {
    return std::nullopt;
  }
  std::u16string choice = std::move(g_choices.front());
  g_choices.pop_front();
  return choice;
}

// The item's name as the namespace shows it (into the caller's buffer of MAX_PATH characters, when there
// is one) and its image in the system image list, as the home dialog tells them.
void DescribeChoice(PCIDLIST_ABSOLUTE item, BROWSEINFOW& request) {
  SHFILEINFOW info;
  // SHGFI_PIDL makes the first argument an item list instead of a path, hence the cast. If the
  // lookup fails, the caller's name and image stay as they were.
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof(info),
                      SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX)) {
    return;
  }
  request.iImage = info.iIcon;
  if (request.pszDisplayName != nullptr) {
    // Copies the whole array, not just up to the terminator, so the buffer needs its full size
    // even for a short name.
    std::copy(std::begin(info.szDisplayName), std::end(info.szDisplayName), request.pszDisplayName);
  }
}

PIDLIST_ABSOLUTE Browse(BROWSEINFOW& request) {
  shell::FolderDialogRequest described;
  described.owner = request.hwndOwner;
  described.title = request.lpszTitle != nullptr ? request.lpszTitle : u"";
  described.flags = request.ulFlags;
  described.rooted = request.pidlRoot != nullptr;
  const auto choice = Record(std::move(described));
  // An empty scripted path is used up and answers null just as an empty queue does, so a script
  // can place a cancelled dialog between two chosen folders.
  if (!choice || choice->empty()) {
    return nullptr;
  }
  PIDLIST_ABSOLUTE chosen = ILCreateFromPathW(choice->c_str());
  if (chosen != nullptr) {
    DescribeChoice(chosen, request);
  }
  return chosen;
}

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* request) {
  if (request == nullptr) {
    return nullptr;
  }
  // Running out of memory looks like a cancelled dialog; the exception does not reach the caller.
  try {
    return Browse(*request);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace shell {

void ScriptFolderDialogChoice(std::u16string path) {
  std::lock_guard lock(g_mutex);
  g_choices.push_back(std::move(path));
}

std::vector<FolderDialogRequest> RecordedFolderDialogs() {
  std::lock_guard lock(g_mutex);
  return g_requests;
}

void ClearFolderDialogScript() {
  std::lock_guard lock(g_mutex);
  g_choices.clear();
  g_requests.clear();
}

}  // namespace shell
