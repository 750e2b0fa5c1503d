/*
 * Makes and sets the unnamed, initially unsignalled events that tell a subscription's thread to
 * stop or that its pending call has completed.
 */
#include "engine/rpc/AsyncCallProcessor.h"

#include "engine/rpc/RpcCallFailed.h"
#include "win32/Event.h"

namespace zsp::rpc::client {

event_ptr createSubscriptionEvent(bool manualReset) {
  const HANDLE event = CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr);
  if (!event) {
    RpcCallFailed failure;
    failure.stream() << " failed to create notification event in SubscriptionHandler\n";
    throw failure;
  }
  // The shared owner takes the handle over, so the event lasts until its last holder lets go.
  return event_ptr(new Win32::Handle::generic_handle(event));
}

void signalStop(const event_ptr& stopEvent) { SetEvent(stopEvent->get()); }

}  // namespace zsp::rpc::client
