/*
 * Hands an answer from one thread to another through an event made anew for each question, with
 * the answer and the handle under one lock.
 */
#include "tools/remoteassistance/ConnectionQuestion.h"

#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

ConnectionQuestion::~ConnectionQuestion() {
  const crt::MutexLock guard(lock_);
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
    const crt::MutexLock guard(lock_);
    answer_ = kDeny;
    event_ = event;
  }
  // Called without the lock, so the popup may answer from inside this call; the event then stays
  // set and the wait returns at once.
  ask();
  WaitForSingleObject(event, kLongestWait);
  const crt::MutexLock guard(lock_);
  // Closed under the lock, so no late answer can signal a dead handle.
  CloseHandle(event_);
  event_ = INVALID_HANDLE_VALUE;
  return answer_;
}

bool ConnectionQuestion::Answer(int32_t answer) {
  const crt::MutexLock guard(lock_);
  if (event_ == INVALID_HANDLE_VALUE) {
    return false;
  }
  answer_ = answer;
  SetEvent(event_);
  return true;
}

bool ConnectionQuestion::IsWaiting() const {
  const crt::MutexLock guard(lock_);
  return event_ != INVALID_HANDLE_VALUE;
}

// The answer stays as it is: an "allow" that closed the popup is not undone by its closing.
void ConnectionQuestion::OnClosed(int) {
  const crt::MutexLock guard(lock_);
  if (event_ != INVALID_HANDLE_VALUE) {
    SetEvent(event_);
  }
}
