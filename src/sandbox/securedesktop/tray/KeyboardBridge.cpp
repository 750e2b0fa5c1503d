/*
 * Moves keys from the filter device to the desktop's input through overlapped requests. The
 * workers share the device handle, but each has its own buffer and event: IssueRead arms the
 * request, the worker waits for it or for the stop, and ReplayKeysAndClear types the result. Join
 * collects the workers' errors and resets the bridge.
 */
#include "sandbox/securedesktop/tray/KeyboardBridge.h"

#include <algorithm>
#include <utility>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/DeviceIo.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace notify {

KeyboardBridge::ReadBuffer::ReadBuffer() : overlapped(), completed(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  overlapped.hEvent = completed;
}

KeyboardBridge::ReadBuffer::~ReadBuffer() {
  // Keys are passwords at times: nothing of them outlives the buffer.
  std::fill(area.begin(), area.end(), BYTE{0});
  CloseHandle(completed);
}

KeyboardBridge::~KeyboardBridge() { Join(); }

bool KeyboardBridge::Start() {
  if (device_ != nullptr) {
    return false;
  }
  const HANDLE device = CreateFileW(kKeyboardDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    return false;
  }
  device_ = device;
  // Sized before any thread starts, so each worker can store its result in its own element without
  // the vector moving.
  results_.assign(kWorkers, 0);
  for (size_t index = 0; index < kWorkers; ++index) {
    buffers_.push_back(std::make_unique<ReadBuffer>());
    if (buffers_.back()->completed == nullptr) {
      buffers_.pop_back();
      break;
    }
    workers_.emplace_back([this, index] { results_[index] = KeyboardBridgeWorker(*buffers_[index]); });
  }
  return true;
}

std::vector<DWORD> KeyboardBridge::Join() {
  for (std::thread& worker : workers_) {
    worker.join();
  }
  workers_.clear();
  if (device_ != nullptr) {
    CloseHandle(device_);
    device_ = nullptr;
  }
  buffers_.clear();
  // Leaves results_ empty, so the destructor's call after an explicit Join finds nothing to do.
  return std::exchange(results_, {});
}

DWORD KeyboardBridge::IssueRead(ReadBuffer& buffer) const {
  std::fill(buffer.area.begin(), buffer.area.end(), BYTE{0});
  // The event is manual-reset, so without this the previous completion would wake the worker again
  // at once.
  ResetEvent(buffer.completed);
  buffer.overlapped = OVERLAPPED();
  buffer.overlapped.hEvent = buffer.completed;
  if (DeviceIoControl(device_, kReadKeysRequest, nullptr, 0, buffer.area.data(), static_cast<DWORD>(buffer.area.size()),
                      nullptr, &buffer.overlapped)) {
    return ERROR_SUCCESS;
  }
  const DWORD error = GetLastError();
  // A pending request is the normal case. An aborted one also counts as success, so the worker
  // goes back to waiting instead of ending.
  return error == ERROR_IO_PENDING || error == ERROR_OPERATION_ABORTED ? ERROR_SUCCESS : error;
}

DWORD KeyboardBridge::KeyboardBridgeWorker(ReadBuffer& buffer) const {
  if (const DWORD error = IssueRead(buffer); error != ERROR_SUCCESS) {
    return error;
  }
  const HANDLE waits[] = {stopEvent_, buffer.completed};
  // The stop event comes first because the lowest signalled index wins: when both are set, the
  // worker ends without typing the keys.
  while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    DWORD transferred = 0;
    if (!GetOverlappedResult(device_, &buffer.overlapped, &transferred, FALSE)) {
      return GetLastError();
    }
    // The keys must be typed before the next IssueRead, which wipes and reuses the same area.
    ReplayKeysAndClear(buffer.area);
    if (const DWORD error = IssueRead(buffer); error != ERROR_SUCCESS) {
      return error;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace notify
