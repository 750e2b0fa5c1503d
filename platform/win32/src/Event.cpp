/*
 * Implements manual and automatic events and the calls that work on them by handle. Each change of
 * the signal goes through ChangeState, which holds the shared lock and then wakes the waiters.
 * Unnamed events are created here directly, while named ones come from the current named object
 * provider.
 */
#include "win32/Event.h"

#include "SharedState.h"
#include "crt/LastError.h"
#include "win32/CrossProcessHooks.h"
#include "win32/Win32Errors.h"

namespace win32 {

Event::Event(bool manualReset, bool initialState) : manualReset_(manualReset), signaled_(initialState) {}

void Event::Set() {
  ChangeState([this] { signaled_ = true; });
}

void Event::Reset() {
  ChangeState([this] { signaled_ = false; });
}

void Event::Pulse() {
  ChangeState([this]() ZM_REQUIRES(detail::GetState().lock) {
    // The present waiters are served first and the signal is cleared under the same lock, so a
    // wait that starts later does not see the pulse.
    detail::PulseWaiters(*this, manualReset_);
    signaled_ = false;
  });
}

bool Event::IsSignaled() const { return signaled_; }

void Event::Acquire() {
  // An automatic event is used up by one acquisition; a manual one stays signaled until it is
  // reset or pulsed.
  if (!manualReset_) {
    signaled_ = false;
  }
}

}  // namespace win32

namespace {

std::shared_ptr<win32::Event> FindEvent(HANDLE handle) {
  auto event = win32::FindHandleAs<win32::Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return event;
}

bool HasName(LPCWSTR name) { return name && *name; }

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (!HasName(name)) {
    // Clears an older error, so a caller that looks for ERROR_ALREADY_EXISTS is not misled by it.
    SetLastError(ERROR_SUCCESS);
    return win32::InsertHandle(std::make_shared<win32::Event>(manualReset != FALSE, initialState != FALSE));
  }
  bool alreadyExisted = false;
  HANDLE handle = win32::detail::CurrentNamedObjectProvider().CreateEvent(name, manualReset != FALSE,
                                                                          initialState != FALSE, alreadyExisted);
  // On failure the last error is left as the provider's call left it.
  if (handle) {
    SetLastError(alreadyExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  }
  return handle;
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
  if (!HasName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return win32::detail::CurrentNamedObjectProvider().OpenEvent(name);
}

BOOL SetEvent(HANDLE handle) {
  auto event = FindEvent(handle);
  if (event) {
    event->Set();
  }
  return event ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = FindEvent(handle);
  if (event) {
    event->Reset();
  }
  return event ? TRUE : FALSE;
}

BOOL PulseEvent(HANDLE handle) {
  auto event = FindEvent(handle);
  if (event) {
    event->Pulse();
  }
  return event ? TRUE : FALSE;
}
