#pragma once

// A stand-in for the runtime under a subscription thread: each issued call takes the next scripted step
// (fail at once, or complete with a reply); with no step left the call stays pending until the test
// completes it or the thread cancels it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "rpcrt/Rpc.h"

namespace zsp::rpc::client::testing {

struct ScriptStep {
  LONG issueStatus = 0;
  LONG reply = 0;
  // The completion itself fails with this status.
  LONG completionFailure = 0;
};

inline ScriptStep IssueFails(LONG status) { return {status, 0, 0}; }
inline ScriptStep Replies(LONG reply) { return {0, reply, 0}; }
inline ScriptStep CompletionFails(LONG status) { return {0, 0, status}; }

class ScriptedTransport {
 public:
  ScriptedTransport();
  ~ScriptedTransport();
  ScriptedTransport(const ScriptedTransport&) = delete;
  ScriptedTransport& operator=(const ScriptedTransport&) = delete;

  static ScriptedTransport& current();

  void script(const std::vector<ScriptStep>& steps);
  void answerCancelWith(LONG status);
  // Completes the call left pending with `reply`.
  void completePending(LONG reply);

  size_t issued() const;
  size_t cancelled() const;
  void waitForIssued(size_t count) const;
  void waitForPending() const;

  LONG issue(PRPC_ASYNC_STATE async);
  RPC_STATUS complete(LONG* reply);
  RPC_STATUS cancel(PRPC_ASYNC_STATE async);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<ScriptStep> steps_;
  std::optional<ScriptStep> inFlight_;
  PRPC_ASYNC_STATE pending_ = nullptr;
  size_t issued_ = 0;
  size_t cancelled_ = 0;
  LONG cancelStatus_ = 0;
};

struct ScriptedRuntime {
  static RPC_STATUS completeCall(PRPC_ASYNC_STATE, LONG* reply) { return ScriptedTransport::current().complete(reply); }
  static RPC_STATUS cancelCall(PRPC_ASYNC_STATE async) { return ScriptedTransport::current().cancel(async); }
};

}  // namespace zsp::rpc::client::testing
