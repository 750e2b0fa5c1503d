#pragma once

// The subscriptions' thread procedure: keeps one call pending, delivers every completion and issues the
// next call; a fourth consecutive failure ends it through the failure path.

#include <boost/shared_ptr.hpp>

#include "engine/rpc/HandlerCall.h"
#include "engine/rpc/PendingAsyncCall.h"
#include "engine/rpc/RpcAsyncRuntime.h"
#include "engine/rpc/Win32Handle.h"

namespace zsp::rpc::client {

template <class Runtime>
struct BasicContinuousAsyncProcessing {
  static constexpr int kRetries = 3;
  static constexpr DWORD kRetryPause = 1000;

  // The state issues the call (`issue`), hands a completion to its handler (`deliver`) and reports the
  // end on failure (`fail`).
  template <class Implementation>
  static void run(boost::shared_ptr<Implementation> state, boost::shared_ptr<Win32::Handle::generic_handle> stop,
                  boost::shared_ptr<Win32::Handle::generic_handle> notification) {
    PendingAsyncCall<Runtime> call(stop->get(), notification->get());
    int failures = 0;
    while (true) {
      const CallEnd end = call.run([&state](PRPC_ASYNC_STATE async) { return state->issue(async); });
      if (end.final) {
        if (end.status != 0) {
          callHandler([&state] { state->fail(); });
        }
        return;
      }
      if (end.status == kNothingToDeliver) {
        continue;
      }
      if (end.status != 0) {
        if (failures == kRetries) {
          callHandler([&state] { state->fail(); });
          return;
        }
        ++failures;
        if (call.pauseUntilStopped(kRetryPause)) {
          return;
        }
        continue;
      }
      if (!callHandler([&state] { state->deliver(); })) {
        callHandler([&state] { state->fail(); });
        return;
      }
      failures = 0;
    }
  }
};

using ContinuousAsyncProcessing = BasicContinuousAsyncProcessing<RpcAsyncRuntime>;

}  // namespace zsp::rpc::client
