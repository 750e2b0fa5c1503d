/*
 * Simulates devices whose replies to control requests are supplied by the program. A
 * ScriptedDevice registers its state under a path, OpenScriptedDevice finds it there and wraps it
 * in a handle, and ControlScriptedDevice passes requests to that handle. A request is met by a
 * standing reply, by a queued answer, or by waiting until Answer completes it through its
 * OVERLAPPED. The device and its open handles share one State, whose mutex guards what changes in
 * it.
 */
#include "fs/ScriptedDevice.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>

#include "ScriptedDevices.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

struct fs::ScriptedDevice::State {
  // The output area and the OVERLAPPED belong to the requester and must stay valid until the
  // request completes or its handle is destroyed.
  struct Request {
    const void* handle;
    BYTE* output;
    DWORD outputSize;
    LPOVERLAPPED overlapped;
  };

  // A fixed reply for one code; an error other than ERROR_SUCCESS takes precedence over the
  // answer.
  struct Standing {
    std::vector<BYTE> answer;
    DWORD error = ERROR_SUCCESS;
  };

  explicit State(DWORD code) : requestCode(code) {}

  const DWORD requestCode;
  std::map<DWORD, Standing> standing;
  // Every code received, in order, including those that were refused.
  std::vector<DWORD> requests;
  mutable std::mutex mutex;
  mutable std::condition_variable requestsChanged;
  // Filled only while no request waits, just as requests wait only while this is empty, so the two
  // queues are never both in use.
  std::deque<std::vector<BYTE>> answers;
  std::list<Request> waiting;
  size_t openHandles = 0;
};

namespace {

using State = fs::ScriptedDevice::State;

std::mutex g_registryMutex;
// Weak pointers, so registration does not keep a state alive; the device and its open handles do.
std::map<std::u16string, std::weak_ptr<State>> g_registry;

std::u16string KeyOf(std::u16string_view path) { return crt::AsciiToUpper(path); }

// Fills the output with as much of the answer as fits; the byte count.
DWORD Fill(BYTE* output, DWORD outputSize, const std::vector<BYTE>& answer) {
  // An answer longer than the output is cut, and the rest is not kept for a later request.
  const DWORD size = std::min(outputSize, static_cast<DWORD>(answer.size()));
  if (size != 0) {
    std::memcpy(output, answer.data(), size);
  }
  return size;
}

// The status is read by the requester's thread while another completes it.
std::atomic_ref<ULONG_PTR> StatusOf(LPOVERLAPPED overlapped) {
  return std::atomic_ref<ULONG_PTR>(overlapped->Internal);
}

void Complete(LPOVERLAPPED overlapped, DWORD size) {
  // The size must be in place before the status changes, because a requester that sees the status
  // leave STATUS_PENDING reads it at once. The event comes last, so a woken thread finds both.
  overlapped->InternalHigh = size;
  StatusOf(overlapped).store(ERROR_SUCCESS);
  if (overlapped->hEvent != nullptr) {
    SetEvent(overlapped->hEvent);
  }
}

// One open of a device; its waiting requests go with it.
class ScriptedHandle final : public win32::KernelObject {
 public:
  explicit ScriptedHandle(std::shared_ptr<State> state) : state_(std::move(state)) {
    std::lock_guard guard(state_->mutex);
    ++state_->openHandles;
  }
  ~ScriptedHandle() override {
    std::lock_guard guard(state_->mutex);
    --state_->openHandles;
    // Without this a later Answer would write into the buffers of a request whose handle is gone.
    state_->waiting.remove_if([this](const State::Request& request) { return request.handle == this; });
  }
  ScriptedHandle(const ScriptedHandle&) = delete;
  ScriptedHandle& operator=(const ScriptedHandle&) = delete;

  // Standing replies come first and work for any code; only requestCode can take queued answers or
  // wait. The mutex is held throughout, so an answer cannot slip in between finding the queue
  // empty and joining the waiting list.
  BOOL Control(DWORD code, LPVOID output, DWORD outputSize, LPDWORD returned, LPOVERLAPPED overlapped) {
    std::lock_guard guard(state_->mutex);
    state_->requests.push_back(code);
    BYTE* area = static_cast<BYTE*>(output);
    if (const auto standing = state_->standing.find(code); standing != state_->standing.end()) {
      return Respond(standing->second, area, outputSize, returned, overlapped);
    }
    if (code != state_->requestCode) {
      return crt::FailWith(ERROR_INVALID_FUNCTION, FALSE);
    }
    if (!state_->answers.empty()) {
      const DWORD size = Fill(area, outputSize, state_->answers.front());
      state_->answers.pop_front();
      if (returned != nullptr) {
        *returned = size;
      }
      if (overlapped != nullptr) {
        Complete(overlapped, size);
      }
      return TRUE;
    }
    // Nothing typed yet: only an overlapped request may wait for it.
    if (overlapped == nullptr) {
      return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    overlapped->InternalHigh = 0;
    // Marked pending before the request is listed, so that a completion cannot be overwritten by
    // it.
    StatusOf(overlapped).store(STATUS_PENDING);
    state_->waiting.push_back({this, area, outputSize, overlapped});
    state_->requestsChanged.notify_all();
    return crt::FailWith(ERROR_IO_PENDING, FALSE);
  }

 private:
  static BOOL Respond(const State::Standing& standing, BYTE* area, DWORD outputSize, LPDWORD returned,
                      LPOVERLAPPED overlapped) {
    if (standing.error != ERROR_SUCCESS) {
      return crt::FailWith(standing.error, FALSE);
    }
    const DWORD size = Fill(area, outputSize, standing.answer);
    if (returned != nullptr) {
      *returned = size;
    }
    if (overlapped != nullptr) {
      Complete(overlapped, size);
    }
    return TRUE;
  }

  std::shared_ptr<State> state_;
};

}  // namespace

BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait) {
  if (overlapped == nullptr) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  if (StatusOf(overlapped).load() == STATUS_PENDING) {
    // The status is read again after the wait, because a set event alone does not prove that this
    // request completed.
    if (!wait || overlapped->hEvent == nullptr || WaitForSingleObject(overlapped->hEvent, INFINITE) != WAIT_OBJECT_0 ||
        StatusOf(overlapped).load() == STATUS_PENDING) {
      return crt::FailWith(ERROR_IO_INCOMPLETE, FALSE);
    }
  }
  if (transferred != nullptr) {
    *transferred = static_cast<DWORD>(overlapped->InternalHigh);
  }
  return TRUE;
}

namespace fs {

ScriptedDevice::ScriptedDevice(std::u16string path, DWORD requestCode) : state_(std::make_shared<State>(requestCode)) {
  std::lock_guard guard(g_registryMutex);
  // A second device on the same path takes over new opens; handles already open stay with the
  // earlier state.
  g_registry[KeyOf(path)] = state_;
}

ScriptedDevice::ScriptedDevice(std::u16string path) : ScriptedDevice(std::move(path), 0) {}

ScriptedDevice::~ScriptedDevice() {
  std::lock_guard guard(g_registryMutex);
  // Matches by state and not by path, so a newer device registered under the same path keeps its
  // entry. Expired entries are dropped on the way.
  std::erase_if(g_registry, [this](const auto& entry) {
    const std::shared_ptr<State> registered = entry.second.lock();
    return registered == nullptr || registered == state_;
  });
}

void ScriptedDevice::Answer(std::vector<BYTE> answer) {
  std::lock_guard guard(state_->mutex);
  if (state_->waiting.empty()) {
    state_->answers.push_back(std::move(answer));
    return;
  }
  // Copied before pop_front destroys the element. The oldest request is served first, and one
  // answer completes one request.
  const State::Request request = state_->waiting.front();
  state_->waiting.pop_front();
  Complete(request.overlapped, Fill(request.output, request.outputSize, answer));
}

size_t ScriptedDevice::WaitingRequests() const {
  std::lock_guard guard(state_->mutex);
  return state_->waiting.size();
}

// Blocks without a time limit until at least count requests wait at the same moment; those already
// completed do not count.
void ScriptedDevice::WaitForWaitingRequests(size_t count) const {
  std::unique_lock lock(state_->mutex);
  state_->requestsChanged.wait(lock, [&] { return state_->waiting.size() >= count; });
}

size_t ScriptedDevice::OpenHandles() const {
  std::lock_guard guard(state_->mutex);
  return state_->openHandles;
}

// Replaces an earlier standing reply for the code, but does not complete requests that are already
// waiting.
void ScriptedDevice::AnswerAlways(DWORD code, std::vector<BYTE> answer) {
  std::lock_guard guard(state_->mutex);
  state_->standing[code] = State::Standing{std::move(answer), ERROR_SUCCESS};
}

void ScriptedDevice::FailAlways(DWORD code, DWORD error) {
  std::lock_guard guard(state_->mutex);
  state_->standing[code] = State::Standing{{}, error};
}

std::vector<DWORD> ScriptedDevice::Requests() const {
  std::lock_guard guard(state_->mutex);
  return state_->requests;
}

// Answers null when no live device has the path. The registry lock is released before the handle
// is built, so it is not held while the state's mutex is taken.
HANDLE OpenScriptedDevice(std::u16string_view path) {
  std::shared_ptr<State> state;
  {
    std::lock_guard guard(g_registryMutex);
    const auto found = g_registry.find(KeyOf(path));
    if (found != g_registry.end()) {
      state = found->second.lock();
    }
  }
  return state ? win32::InsertHandle(std::make_shared<ScriptedHandle>(std::move(state))) : nullptr;
}

std::optional<BOOL> ControlScriptedDevice(HANDLE handle, DWORD code, LPVOID output, DWORD outputSize, LPDWORD returned,
                                          LPOVERLAPPED overlapped) {
  // The shared pointer keeps the handle object alive during the request even if another thread
  // closes it. An empty result means that the handle is no scripted device, which differs from a
  // failed request.
  const std::shared_ptr<ScriptedHandle> device = win32::FindHandleAs<ScriptedHandle>(handle);
  if (!device) {
    return std::nullopt;
  }
  return device->Control(code, output, outputSize, returned, overlapped);
}

}  // namespace fs
