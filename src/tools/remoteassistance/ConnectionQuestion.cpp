#include "tools/remoteassistance/ConnectionQuestion.h"

#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

ConnectionQuestion::~ConnectionQuestion() {
  const std::lock_guard guard(lock_);
  if (event_ != INVALID_HANDLE_VALUE) {
    CloseHandle(event_);
  }
}

int32_t ConnectionQuestion::Ask(const std::function<void()>& ask) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) {
    return kDeny;
  }
  {
    const std::lock_guard guard(lock_);
    answer_ = kDeny;
    event_ = event;
  }
  ask();
  WaitForSingleObject(event, kLongestWait);
  const std::lock_guard guard(lock_);
  CloseHandle(event_);
  event_ = INVALID_HANDLE_VALUE;
  return answer_;
}

bool ConnectionQuestion::Answer(int32_t answer) {
  const std::lock_guard guard(lock_);
  if (event_ == INVALID_HANDLE_VALUE) {
    return false;
  }
  answer_ = answer;
  SetEvent(event_);
  return true;
}

bool ConnectionQuestion::IsWaiting() const {
  const std::lock_guard guard(lock_);
  return event_ != INVALID_HANDLE_VALUE;
}

// The answer stays as it is: an "allow" that closed the popup is not undone by its closing.
void ConnectionQuestion::OnClosed(int) {
  const std::lock_guard guard(lock_);
  if (event_ != INVALID_HANDLE_VALUE) {
    SetEvent(event_);
  }
}
