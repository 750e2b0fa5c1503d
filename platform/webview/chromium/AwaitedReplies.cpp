/*
 * Counts the answers still due down to zero, then runs one step; each reply shares ownership of
 * the group, which therefore lives while a command is pending.
 */
#include "AwaitedReplies.h"

#include <utility>

namespace webview::chromium {

std::shared_ptr<AwaitedReplies> AwaitedReplies::Then(std::function<void()> step) {
  return std::shared_ptr<AwaitedReplies>(new AwaitedReplies(std::move(step)));
}

DevToolsConnection::Reply AwaitedReplies::Member() {
  ++outstanding_;
  return [group = shared_from_this()](const Json::Value&, const std::string&) { group->Answered(); };
}

void AwaitedReplies::Seal() { Answered(); }

void AwaitedReplies::Answered() {
  if (--outstanding_ == 0 && step_) {
    std::exchange(step_, nullptr)();
  }
}

}  // namespace webview::chromium
