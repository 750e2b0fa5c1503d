/*
 * Plays a scripted series of call outcomes to a subscription thread while the test steers and
 * watches it. issue() takes the next step or leaves the call pending, the call's event wakes the
 * thread, and complete() collects the outcome parked in inFlight_. One mutex guards the script,
 * the parked outcome and the counters, and changed_ wakes the test's waits.
 */
#include "ScriptedTransport.h"

#include "win32/Event.h"

namespace zsp::rpc::client::testing {

namespace {
// The static functions of ScriptedRuntime reach the transport through this pointer, so current()
// needs a constructed transport, and two at once would share the one slot.
ScriptedTransport* installed = nullptr;
}

ScriptedTransport::ScriptedTransport() { installed = this; }

ScriptedTransport::~ScriptedTransport() { installed = nullptr; }

ScriptedTransport& ScriptedTransport::current() { return *installed; }

void ScriptedTransport::script(const std::vector<ScriptStep>& steps) {
  std::lock_guard lock(mutex_);
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

void ScriptedTransport::answerCancelWith(LONG status) {
  std::lock_guard lock(mutex_);
  cancelStatus_ = status;
}

void ScriptedTransport::completePending(LONG reply) {
  PRPC_ASYNC_STATE async = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Parked before the event is signalled, because the woken thread may call complete() at once.
    // A call must already be pending, which waitForPending() ensures.
    inFlight_ = Replies(reply);
    async = pending_;
    pending_ = nullptr;
  }
  SetEvent(async->u.hEvent);
}

size_t ScriptedTransport::issued() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

size_t ScriptedTransport::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void ScriptedTransport::waitForIssued(size_t count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return issued_ >= count; });
}

void ScriptedTransport::waitForPending() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending_ != nullptr; });
}

// With the script {IssueFails(5), Replies(3)} the first call returns 5 and signals nothing, the
// second returns 0 with its event set and complete() then gives 3, and a third returns 0 and stays
// pending.
LONG ScriptedTransport::issue(PRPC_ASYNC_STATE async) {
  std::optional<ScriptStep> step;
  {
    std::lock_guard lock(mutex_);
    ++issued_;
    if (!steps_.empty()) {
      step = steps_.front();
      steps_.pop_front();
    }
    if (!step) {
      pending_ = async;
    } else if (step->issueStatus == 0) {
      inFlight_ = step;
    }
  }
  changed_.notify_all();
  if (step && step->issueStatus != 0) {
    return step->issueStatus;
  }
  if (step) {
    SetEvent(async->u.hEvent);
  }
  return 0;
}

RPC_STATUS ScriptedTransport::complete(LONG* reply) {
  std::lock_guard lock(mutex_);
  const ScriptStep step = *inFlight_;
  inFlight_.reset();
  if (step.completionFailure) {
    return step.completionFailure;
  }
  *reply = step.reply;
  return RPC_S_OK;
}

RPC_STATUS ScriptedTransport::cancel(PRPC_ASYNC_STATE async) {
  LONG status = 0;
  {
    std::lock_guard lock(mutex_);
    ++cancelled_;
    pending_ = nullptr;
    status = cancelStatus_;
  }
  changed_.notify_all();
  // The event is signalled whatever status answerCancelWith() chose.
  SetEvent(async->u.hEvent);
  return status;
}

}  // namespace zsp::rpc::client::testing
