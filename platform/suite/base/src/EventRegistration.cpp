/*
 * Watches shared events, with one thread for each registration. notAddEventId creates the event
 * and a record that owns its handle; the record's thread calls the callback until notRemEvent
 * deletes the record.
 */
#include "suite/base/EventRegistration.h"

#include <array>
#include <atomic>
#include <thread>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

std::atomic<int> initialisations{0};

// Closes its handle exactly once; copying is barred because two owners would close it twice.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
    }
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

struct NotificationRegistrationRecord {
  NotificationRegistrationRecord(HANDLE sharedEvent, DWORD id, NotificationCallback function, void* data)
      : event(sharedEvent), eventId(id), callback(function), context(data), watcher([this] { Watch(); }) {}

  ~NotificationRegistrationRecord() {
    // Stop is signalled before joining, or the thread would wait forever. Called from the
    // callback, the thread would be joining itself.
    SetEvent(stop.Get());
    watcher.join();
  }

  void Watch() const {
    const std::array<HANDLE, 2> handles = {stop.Get(), event.Get()};
    // When both events are set the lower index wins, so stop takes precedence over a pending
    // notification. A failed wait also ends the loop.
    while (WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE) ==
           WAIT_OBJECT_0 + 1) {
      callback(eventId, context);
    }
  }

  OwnedHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OwnedHandle event;
  DWORD eventId;
  NotificationCallback callback;
  void* context;
  // Must stay the last member: the thread starts during construction and at once uses the members
  // above.
  std::thread watcher;
};

DWORD notInit() {
  ++initialisations;
  return ERROR_SUCCESS;
}

DWORD notFree() {
  --initialisations;
  return ERROR_SUCCESS;
}

NotificationRegistration notAddEventId(DWORD eventId, DWORD, NotificationCallback callback, void* context) {
  if (initialisations <= 0) {
    SetLastError(ERROR_NOT_READY);
    return nullptr;
  }
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE event = secCreateSharedEvent(nullptr, eventId, 0);
  if (event == nullptr) {
    return nullptr;
  }
  return new NotificationRegistrationRecord(event, eventId, callback, context);
}

DWORD notRemEvent(NotificationRegistration registration) {
  delete registration;
  return ERROR_SUCCESS;
}
