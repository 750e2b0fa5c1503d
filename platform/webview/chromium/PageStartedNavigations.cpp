/*
 * Keeps at most one pending note for each frame, written by ProgramStarted or PageRequested and
 * used up by Take, all under one mutex. A later note replaces an earlier one, so Take reports the
 * last one written.
 */
#include "PageStartedNavigations.h"

namespace webview::chromium {
namespace {

std::optional<NavigationType> KindOf(const std::string& reason) {
  if (reason == "initialFrameNavigation") {
    return std::nullopt;  // an iframe loads what its page names, as it would have without any user
  }
  if (reason == "anchorClick") {
    return NAVIGATION_LINK_CLICKED;
  }
  if (reason.starts_with("formSubmission")) {
    return NAVIGATION_FORM_SUBMITTED;
  }
  if (reason == "reload") {
    return NAVIGATION_RELOAD;
  }
  return NAVIGATION_OTHER;
}

}  // namespace

void PageStartedNavigations::ProgramStarted(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  next_[frameId] = std::nullopt;
}

void PageStartedNavigations::PageRequested(const std::string& frameId, const std::string& reason) {
  std::lock_guard lock(mutex_);
  next_[frameId] = KindOf(reason);
}

std::optional<NavigationType> PageStartedNavigations::Take(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  auto found = next_.find(frameId);
  // No entry differs from an entry holding nullopt: the first is a page's navigation without a
  // reason, the second is not counted as the page's.
  if (found == next_.end()) {
    return NAVIGATION_OTHER;
  }
  // Copied out first, because erase invalidates the iterator.
  const std::optional<NavigationType> kind = found->second;
  next_.erase(found);
  return kind;
}

void PageStartedNavigations::Forget(const std::string& frameId) {
  std::lock_guard lock(mutex_);
  next_.erase(frameId);
}

}  // namespace webview::chromium
