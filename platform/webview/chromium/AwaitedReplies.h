#pragma once

#include <functional>
#include <memory>

#include "chromium/DevToolsConnection.h"

namespace webview::chromium {

// Commands that must all be in effect before the next step: each is sent with a reply of the group, and the step
// runs once, on the thread the replies run on, after the group is sealed and the last answer has come. An error
// counts as an answer: a command Chromium refused or can no longer answer holds nothing up. Nothing here waits;
// the group and its replies belong to one thread.
class AwaitedReplies final : public std::enable_shared_from_this<AwaitedReplies> {
 public:
  static std::shared_ptr<AwaitedReplies> Then(std::function<void()> step);

  // The reply of one more command of the group.
  DevToolsConnection::Reply Member();
  // Every command is sent: the step runs as soon as all have been answered, at once when they already have.
  void Seal();

 private:
  explicit AwaitedReplies(std::function<void()> step) : step_(std::move(step)) {}
  void Answered();

  std::function<void()> step_;
  // The seal counts as one answer still to come.
  int outstanding_ = 1;
};

}  // namespace webview::chromium
