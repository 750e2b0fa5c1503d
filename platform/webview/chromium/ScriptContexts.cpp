/*
 * Maps a session and context id to the render side's page context, under one mutex that each
 * lookup or change holds throughout. An entry with a null page counts as alive until it is
 * removed; one whose page is no longer valid counts as gone at once, though it stays in the map
 * until the next Add or a matching Remove.
 */
#include "ScriptContexts.h"

namespace webview::chromium {

ScriptContexts& ScriptContexts::Instance() {
  static ScriptContexts contexts;
  return contexts;
}

void ScriptContexts::Add(const std::string& sessionId, int contextId, CefRefPtr<fake::PageContext> page) {
  std::lock_guard lock(mutex_);
  // Closed browsers leave no entries behind to hold them.
  std::erase_if(contexts_, [](const auto& entry) { return IsGone(entry.second); });
  // A context reported again under the same key replaces the earlier entry.
  contexts_[{sessionId, contextId}] = std::move(page);
}

bool ScriptContexts::IsAlive(const std::string& sessionId, int contextId) {
  std::lock_guard lock(mutex_);
  auto found = contexts_.find({sessionId, contextId});
  return found != contexts_.end() && !IsGone(found->second);
}

CefRefPtr<fake::PageContext> ScriptContexts::PageOf(const std::string& sessionId, int contextId) {
  std::lock_guard lock(mutex_);
  auto found = contexts_.find({sessionId, contextId});
  return found == contexts_.end() || IsGone(found->second) ? nullptr : found->second;
}

std::vector<CefRefPtr<fake::PageContext>> ScriptContexts::Remove(const std::string& sessionId,
                                                                 std::optional<int> contextId) {
  std::vector<CefRefPtr<fake::PageContext>> gone;
  std::lock_guard lock(mutex_);
  std::erase_if(contexts_, [&](const auto& entry) {
    const bool goes = entry.first.first == sessionId && (!contextId || entry.first.second == *contextId);
    // Contexts without a render side are forgotten too, but not returned. The others are copied
    // out first, so erasing the entry does not drop the last reference while the mutex is held.
    if (goes && entry.second) {
      gone.push_back(entry.second);
    }
    return goes;
  });
  return gone;
}

}  // namespace webview::chromium
