#pragma once

// The call whose procedure the thread is running, for the inquiries a procedure makes about its caller.

#include "rpcrt/ServerCall.h"

namespace rpcrt {

// Null outside a procedure.
ServerCall* CurrentCall();

class CurrentCallScope {
 public:
  explicit CurrentCallScope(ServerCall& call);
  ~CurrentCallScope();
  CurrentCallScope(const CurrentCallScope&) = delete;
  CurrentCallScope& operator=(const CurrentCallScope&) = delete;

 private:
  ServerCall* const outer_;
};

}  // namespace rpcrt
