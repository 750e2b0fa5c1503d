/*
 * Runs a loop on the poll thread: take an event, queued or from the engine, give it to the sender,
 * wait for the answer, complete it in the engine, then pause until the next poll, a wake or a
 * queued event. Method calls run on threads of their own and feed the events they bring back into
 * the same loop through the queue. One mutex guards the flags, the result and the queue, and the
 * condition variable is notified after a change a waiter looks for. Attach has to come before
 * Start, and Stop is final, because the stopping flag is never cleared.
 */
#include "notify/core/CUiExtensionEventsPoller.h"

#include <string>
#include <utility>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Lock.h"
#include "crt/Utf.h"
#include "notify/core/UiExtensionCallbackTable.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Waits.h"

namespace {

std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Keeps null apart from empty: a null text becomes no value and PointerTo turns it back into null,
// while "" comes back as a pointer to an empty string.
std::optional<std::u16string> CopyOf(LPCWSTR text) {
  return text != nullptr ? std::optional<std::u16string>(text) : std::nullopt;
}

LPCWSTR PointerTo(const std::optional<std::u16string>& text) { return text ? text->c_str() : nullptr; }

// The poll thread may be sending to a window of the stopping thread: such messages are served while waiting.
void WaitServingSentMessages(HANDLE ended) {
  // WAIT_OBJECT_0 + 1 means a sent message is pending, not that the handle is signalled. Any other
  // result, a failed wait included, ends the loop.
  while (MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG message;
    // Peeking makes the system deliver pending sent messages to their window procedures;
    // PM_NOREMOVE leaves posted messages in the queue.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
}

}  // namespace

CUiExtensionEventsPoller::QueuedEvent::QueuedEvent(const engine::UiExtensionEvent& given)
    : event(given), toasterText(CopyOf(given.toasterText)), extraText(CopyOf(given.extraText)) {}

engine::UiExtensionEvent CUiExtensionEventsPoller::QueuedEvent::Record() const {
  // The copy still carries the engine's text pointers, so both are replaced. The record then
  // points into this object and must not outlive it.
  engine::UiExtensionEvent record = event;
  record.toasterText = PointerTo(toasterText);
  record.extraText = PointerTo(extraText);
  return record;
}

CUiExtensionEventsPoller::~CUiExtensionEventsPoller() { Stop(); }

void CUiExtensionEventsPoller::Attach(IZemroCore* core, IZemroFirewall* firewall) {
  crt::MutexLock guard(mutex_);
  if (core_ != nullptr || stopping_ || core == nullptr) {
    return;
  }
  core_ = core;
  notify::AttachUiExtensionInterfaces(core, firewall);
}

bool CUiExtensionEventsPoller::Start(EventSender sender) {
  crt::MutexLock guard(mutex_);
  // When the engine refuses the open, opened_ stays false and a later Start may try again.
  if (core_ == nullptr || stopping_ || pollThread_.joinable() || opened_) {
    return false;
  }
  sender_ = std::move(sender);
  if (core_->OpenUiExtensions(0) != ERROR_SUCCESS) {
    return false;
  }
  opened_ = true;
  // Manual-reset and created before the thread, so Stop's wait succeeds even when the thread ended
  // long before.
  pollEnded_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  pollThread_ = std::thread([this] {
    Poll();
    SetEvent(pollEnded_.get());
  });
  return true;
}

void CUiExtensionEventsPoller::Stop() {
  {
    crt::MutexLock guard(mutex_);
    if (stopping_) {
      return;
    }
    // Set under the lock so that no waiter can miss it between its check and its sleep. The lock
    // is released before the joins, because the threads need it to see the stop.
    stopping_ = true;
  }
  signal_.NotifyAll();
  if (pollThread_.joinable()) {
    WaitServingSentMessages(pollEnded_.get());
    pollThread_.join();
  }
  // Method threads still call the engine, so they are joined before the extensions are closed and
  // the callback interfaces detached.
  WaitForMethodCalls();
  if (opened_) {
    core_->CloseUiExtensions(0);
  }
  if (core_ != nullptr) {
    notify::AttachUiExtensionInterfaces(nullptr, nullptr);
  }
  crt::MutexLock guard(mutex_);
  queue_.clear();
}

DWORD CUiExtensionEventsPoller::RunCommandAsync(LPCWSTR method, LPCWSTR argument) {
  crt::MutexLock guard(methodsMutex_);
  // The lambda owns copies of both texts, since the caller's pointers may be gone before the
  // thread reads them.
  methods_.emplace_back([this, name = TextOf(method), text = TextOf(argument)] { CallMethod(name, text); });
  return ERROR_SUCCESS;
}

void CUiExtensionEventsPoller::WaitForMethodCalls() {
  std::list<std::thread> started;
  {
    crt::MutexLock guard(methodsMutex_);
    // Taking the list out lets the joins run without the lock, so RunCommandAsync is not blocked;
    // a thread added after the swap is not waited for here.
    started.swap(methods_);
  }
  for (std::thread& method : started) {
    method.join();
  }
}

void CUiExtensionEventsPoller::Wake() {
  {
    crt::MutexLock guard(mutex_);
    woken_ = true;
  }
  signal_.NotifyAll();
}

void CUiExtensionEventsPoller::OnResult(const ZmPopupResult& result, int) {
  // A remote-content dialog answers a number, which the extension hears as its text.
  if (const CString* text = std::get_if<CString>(&result)) {
    SetResult(0, std::u16string(text->GetString()));
  } else {
    SetResult(0, crt::Utf8ToUtf16(std::to_string(std::get<INT_PTR>(result))));
  }
}

void CUiExtensionEventsPoller::OnClosed(int) { SetResult(-1, std::u16string()); }

void CUiExtensionEventsPoller::SetResult(int32_t code, std::u16string text) {
  {
    crt::MutexLock guard(mutex_);
    resultCode_ = code;
    resultText_ = std::move(text);
    resultReady_ = true;
  }
  signal_.NotifyAll();
}

void CUiExtensionEventsPoller::Poll() {
  uint64_t lastReloadCheck = crt::CurrentClock().TickCount();
  for (;;) {
    const std::unique_ptr<QueuedEvent> event = NextEvent();
    DWORD interval = kIdlePollInterval;
    if (event != nullptr) {
      interval = event->event.pollInterval;
      // False leaves the event uncompleted and ends the thread.
      if (!HandleEvent(event->Record())) {
        return;
      }
    }
    const Signal signal = WaitForSignal(interval);
    if (signal == Signal::kStop) {
      return;
    }
    if (signal == Signal::kWake) {
      // A wake restarts the reload period without a check; a timeout or a queued event goes
      // through CheckReload.
      lastReloadCheck = crt::CurrentClock().TickCount();
    } else {
      CheckReload(lastReloadCheck);
    }
  }
}

std::unique_ptr<CUiExtensionEventsPoller::QueuedEvent> CUiExtensionEventsPoller::NextEvent() {
  {
    crt::MutexLock guard(mutex_);
    if (!queue_.empty()) {
      std::unique_ptr<QueuedEvent> oldest = std::move(queue_.front());
      queue_.pop_front();
      return oldest;
    }
  }
  // The engine is asked with the lock released, so answers, wakes and method threads are not held
  // up by the call.
  const engine::UiExtensionCallbacks callbacks = notify::BuildUiExtensionCallbacks();
  engine::UiExtensionEvent event;
  if (core_->GetUiExtensionEvent(&callbacks, &event) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<QueuedEvent>(event);
}

bool CUiExtensionEventsPoller::HandleEvent(const engine::UiExtensionEvent& event) {
  {
    crt::MutexLock guard(mutex_);
    // Cleared before the sender runs, because the popup may answer while the sender is still
    // running; clearing later would lose that answer.
    resultReady_ = false;
    resultCode_ = 0;
    resultText_.clear();
  }
  if (event.action != engine::kUiExtensionActionNone) {
    const LRESULT answer = sender_ ? sender_(event, *this) : -1;
    crt::MutexLock lock(mutex_);
    if (answer != 0) {
      // A nonzero answer is final: -1 is reported as code -1 with a null text. Only 0 waits for
      // OnResult or OnClosed, without a deadline.
      resultCode_ = static_cast<int32_t>(answer);
    } else {
      signal_.WaitUntil(mutex_, crt::kNoDeadline, [this]() ZM_REQUIRES(mutex_) { return stopping_ || resultReady_; });
      if (stopping_) {
        return false;
      }
    }
  }
  std::u16string text;
  engine::UiExtensionResult result;
  {
    crt::MutexLock guard(mutex_);
    result.code = resultCode_;
    text = std::move(resultText_);
  }
  // The pointer refers to the local text, which has to live until the completing call returns. An
  // event without an action is completed with code 0 and a null text.
  result.text = text.empty() ? nullptr : text.c_str();
  core_->CompleteUiExtensionEvent(&event, &result);
  return true;
}

CUiExtensionEventsPoller::Signal CUiExtensionEventsPoller::WaitForSignal(DWORD interval) {
  crt::MutexLock lock(mutex_);
  // A flag raised while an event was being handled satisfies the condition at once, so that signal
  // is not lost.
  signal_.WaitUntil(mutex_, crt::CurrentClock().DeadlineAfter(interval),
                    [this]() ZM_REQUIRES(mutex_) { return stopping_ || woken_ || queuedSignal_; });
  if (stopping_) {
    return Signal::kStop;
  }
  // One flag is consumed per call. With both set, this call answers kWake and the next one returns
  // kQueued without sleeping.
  if (woken_) {
    woken_ = false;
    return Signal::kWake;
  }
  if (queuedSignal_) {
    queuedSignal_ = false;
    return Signal::kQueued;
  }
  return Signal::kTimeout;
}

void CUiExtensionEventsPoller::CheckReload(uint64_t& lastCheck) {
  const uint64_t now = crt::CurrentClock().TickCount();
  // A gap of exactly 300000 does not check yet, 300001 does. The period restarts after a check
  // even when no reload was needed.
  if (now - lastCheck <= kReloadCheckInterval) {
    return;
  }
  if (core_->UiExtensionsNeedReload() != 0) {
    core_->ReloadUiExtensions(0);
  }
  lastCheck = now;
}

void CUiExtensionEventsPoller::CallMethod(const std::u16string& method, const std::u16string& argument) {
  IZemroCore* core = nullptr;
  {
    crt::MutexLock guard(mutex_);
    // The pointer stays usable after the lock is released, because Stop joins this thread before
    // it closes the extensions.
    core = stopping_ ? nullptr : core_;
  }
  if (core == nullptr) {
    return;
  }
  const engine::UiExtensionCallbacks callbacks = notify::BuildUiExtensionCallbacks();
  engine::UiExtensionEvent event;
  core->OpenUiExtensions(0);
  if (core->CallUiExtensionMethod(method.c_str(), argument.c_str(), &callbacks, &event, 0) == ERROR_SUCCESS &&
      event.action != engine::kUiExtensionActionNone) {
    auto queued = std::make_unique<QueuedEvent>(event);
    {
      crt::MutexLock guard(mutex_);
      // After a stop the event is dropped, as no poll thread is left to take it.
      if (!stopping_) {
        queue_.push_back(std::move(queued));
        queuedSignal_ = true;
      }
    }
    signal_.NotifyAll();
  }
  // Pairs with the open above, whether or not the method succeeded.
  core->CloseUiExtensions(0);
}
