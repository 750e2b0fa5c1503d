#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake/PageContext.h"

namespace webview::chromium {

// The script contexts Chromium reported alive, by session and context id (ids count per target), each with the
// render side's context when it is a main-frame page's. A context whose render-side context was released (its
// page replaced, its browser closed) counts as gone even before Chromium says so.
class ScriptContexts {
 public:
  static ScriptContexts& Instance();

  // The render side's context is null for a context that has none (a child frame's, another world's).
  void Add(const std::string& sessionId, int contextId, CefRefPtr<fake::PageContext> page);
  bool IsAlive(const std::string& sessionId, int contextId);
  // Null when the context is gone or has no render-side context.
  CefRefPtr<fake::PageContext> PageOf(const std::string& sessionId, int contextId);
  // Forgets that context, or every context of the session without an id; gives the render-side contexts that went.
  std::vector<CefRefPtr<fake::PageContext>> Remove(const std::string& sessionId, std::optional<int> contextId);

 private:
  using Key = std::pair<std::string, int>;

  static bool IsGone(const CefRefPtr<fake::PageContext>& page) { return page && !page->IsValid(); }

  std::mutex mutex_;
  std::map<Key, CefRefPtr<fake::PageContext>> contexts_;
};

}  // namespace webview::chromium
