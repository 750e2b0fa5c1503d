#pragma once

// The assisted computer's question whether an incoming remote-control connection may go on. The engine's thread
// waits for the answer; the question's popup gives it on the user-interface thread. The answer and its event
// exist before the popup is asked for, so an answer given at once is not lost, and a popup that is dropped,
// refused or closed ends the wait at once with the answer as it stands (deny unless the popup allowed).

#include <functional>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "notify/core/ZmPopupEventHandler.h"

class ConnectionQuestion final : public ZmPopupEventHandler {
 public:
  static constexpr int32_t kDeny = 0;
  static constexpr int32_t kAllow = 1;
  // Half an hour.
  static constexpr DWORD kLongestWait = 1800000;

  ConnectionQuestion() = default;
  ~ConnectionQuestion() override;
  ConnectionQuestion(const ConnectionQuestion&) = delete;
  ConnectionQuestion& operator=(const ConnectionQuestion&) = delete;

  // Runs `ask` (which requests the popup) and waits for the answer at most `kLongestWait`; deny without one.
  int32_t Ask(const std::function<void()>& ask);
  // The popup's answer: kept and the wait ended, true, only while a question waits.
  bool Answer(int32_t answer);
  bool IsWaiting() const;

  void OnClosed(int reason) override;

 private:
  mutable crt::Mutex lock_;
  int32_t answer_ ZM_GUARDED_BY(lock_) = kDeny;
  HANDLE event_ ZM_GUARDED_BY(lock_) = INVALID_HANDLE_VALUE;
};
