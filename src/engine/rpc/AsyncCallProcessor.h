#pragma once

// Owns the thread of one subscription: releasing the last reference stops the thread and waits for it.

#include <boost/shared_ptr.hpp>
#include <boost/thread/thread.hpp>

#include "engine/rpc/IDisposable.h"
#include "engine/rpc/Win32Handle.h"

namespace zsp::rpc::client {

using event_ptr = boost::shared_ptr<Win32::Handle::generic_handle>;

// Throws RpcCallFailed when an event cannot be made.
event_ptr createSubscriptionEvent(bool manualReset);
void signalStop(const event_ptr& stopEvent);

template <class Implementation, class Policy>
class AsyncCallProcessor : public IDisposable {
 public:
  explicit AsyncCallProcessor(boost::shared_ptr<Implementation> state)
      : state_(std::move(state)),
        stopEvent_(createSubscriptionEvent(true)),
        notificationEvent_(createSubscriptionEvent(false)) {
    thread_ = boost::thread(ThreadProcedure{state_, stopEvent_, notificationEvent_});
  }

  // A handler may drop the last reference from the subscription's own thread, which cannot join itself:
  // the thread then finishes on its own, holding what it needs.
  ~AsyncCallProcessor() override {
    signalStop(stopEvent_);
    if (thread_.get_id() == boost::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  AsyncCallProcessor(const AsyncCallProcessor&) = delete;
  AsyncCallProcessor& operator=(const AsyncCallProcessor&) = delete;

 private:
  // Hands its copies over to the policy, so that they are released when the procedure returns and not
  // when the thread object goes.
  struct ThreadProcedure {
    boost::shared_ptr<Implementation> state;
    event_ptr stopEvent;
    event_ptr notificationEvent;
    void operator()() {
      Policy::template run<Implementation>(std::move(state), std::move(stopEvent), std::move(notificationEvent));
    }
  };

  boost::thread thread_;
  boost::shared_ptr<Implementation> state_;
  event_ptr stopEvent_;
  event_ptr notificationEvent_;
};

}  // namespace zsp::rpc::client
