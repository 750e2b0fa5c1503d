#pragma once

// The discovery's thread procedure: one call (issued again after "nothing to deliver"), then the handler
// once, however the call ended, unless the caller stopped it first.

#include <boost/shared_ptr.hpp>

#include "engine/rpc/HandlerCall.h"
#include "engine/rpc/PendingAsyncCall.h"
#include "engine/rpc/RpcAsyncRuntime.h"
#include "engine/rpc/Win32Handle.h"

namespace zsp::rpc::client {

template <class Runtime>
struct BasicDiscreteAsyncProcessingNoTimeout {
  // The state issues the call (`issue`) and calls its handler at the end (`finish`).
  template <class Implementation>
  static void run(boost::shared_ptr<Implementation> state, boost::shared_ptr<Win32::Handle::generic_handle> stop,
                  boost::shared_ptr<Win32::Handle::generic_handle> notification) {
    PendingAsyncCall<Runtime> call(stop->get(), notification->get());
    CallEnd end;
    do {
      end = call.run([&state](PRPC_ASYNC_STATE async) { return state->issue(async); });
    } while (!end.final && end.status == kNothingToDeliver);
    if (end.final && end.status == 0) {
      return;
    }
    callHandler([&state] { state->finish(); });
  }
};

using DiscreteAsyncProcessingNoTimeout = BasicDiscreteAsyncProcessingNoTimeout<RpcAsyncRuntime>;

}  // namespace zsp::rpc::client
