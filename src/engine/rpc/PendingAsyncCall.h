#pragma once

// The one asynchronous-call state of a subscription thread, and the step every policy repeats: issue the
// pending call, then wait for its completion or for the stop event.

#include "crt/Clock.h"
#include "crt/LastError.h"
#include "engine/rpc/Win32Handle.h"
#include "rpcrt/Rpc.h"
#include "win32/Waits.h"

namespace zsp::rpc::client {

inline constexpr LONG kNothingToDeliver = 1725;

struct CallEnd {
  LONG status = 0;
  // The stop event, a failing wait or a failing completion: the thread ends whatever the status.
  bool final = false;
};

template <class Runtime>
class PendingAsyncCall {
 public:
  PendingAsyncCall(HANDLE stopEvent, HANDLE notificationEvent) : events_{stopEvent, notificationEvent} {
    RpcAsyncInitializeHandle(&async_, sizeof async_);
    async_.NotificationType = RpcNotificationTypeEvent;
    async_.u.hEvent = notificationEvent;
  }
  PendingAsyncCall(const PendingAsyncCall&) = delete;
  PendingAsyncCall& operator=(const PendingAsyncCall&) = delete;

  // `issue` starts the call on the state it is given and answers the issue status.
  template <class Issue>
  CallEnd run(Issue&& issue) {
    if (const LONG issued = issue(&async_)) {
      return {issued, false};
    }
    switch (WaitForMultipleObjects(2, events_, FALSE, INFINITE)) {
      case WAIT_OBJECT_0:
        return cancel();
      case WAIT_OBJECT_0 + 1:
        return complete();
      default:
        return {static_cast<LONG>(GetLastError()), true};
    }
  }

  // Answers true when the stop event cut the pause short.
  bool pauseUntilStopped(DWORD milliseconds) { return WaitForSingleObject(events_[0], milliseconds) == WAIT_OBJECT_0; }

 private:
  CallEnd cancel() {
    const LONG status = Runtime::cancelCall(&async_);
    WaitForSingleObject(events_[1], INFINITE);
    return {status, true};
  }

  CallEnd complete() {
    LONG reply = 0;
    if (const LONG failed = Runtime::completeCall(&async_, &reply)) {
      return {failed, true};
    }
    return {reply, false};
  }

  HANDLE events_[2];
  RPC_ASYNC_STATE async_;
};

}  // namespace zsp::rpc::client
