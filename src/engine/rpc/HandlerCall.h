#pragma once

namespace zsp::rpc::client {

// Runs a caller's handler on a subscription thread. What it throws must not end the process; the
// subscription ends instead. Answers false when the handler threw.
template <class Handler>
bool callHandler(Handler&& handler) noexcept {
  try {
    handler();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zsp::rpc::client
