#pragma once

// The poller of the engine's UI extensions. Its thread asks the engine for the extensions' next event, hands one
// that needs the user to the tray window, waits for the user's answer through the popup's callbacks and reports
// it back; each extension method runs on a short thread of its own, and an event it brings back is handled by
// the poll thread at once. Every wait ends when the poller stops, and every thread is joined then.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/UiExtensionRecords.h"
#include "notify/core/UiExtensionWake.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "win32/UniqueHandle.h"

class CUiExtensionEventsPoller : public ZmPopupEventHandler, public UiExtensionWake {
 public:
  // The next poll without an event.
  static constexpr DWORD kIdlePollInterval = 600000;
  // How long the extensions may go without being checked for a reload.
  static constexpr uint64_t kReloadCheckInterval = 300000;

  // Hands an event to the tray window and answers what it answered: 0 when a popup will answer through the
  // handler, anything else (-1 without a tray window) reported at once.
  using EventSender = std::function<LRESULT(const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler)>;

  CUiExtensionEventsPoller() = default;
  // Stops the threads and waits for them.
  ~CUiExtensionEventsPoller() override;
  CUiExtensionEventsPoller(const CUiExtensionEventsPoller&) = delete;
  CUiExtensionEventsPoller& operator=(const CUiExtensionEventsPoller&) = delete;

  // The engine's interfaces every call uses, from the engine's connection on; a later call changes nothing.
  void Attach(IZemroCore* core, IZemroFirewall* firewall);
  // Registers with the engine and starts the poll thread when it accepted; true then. Only the first start
  // counts; without attached interfaces nothing starts.
  bool Start(EventSender sender);
  // Ends every wait, joins the threads and leaves the extensions when the start registered; nothing reaches the
  // engine afterwards. Call it before the engine's interfaces go.
  void Stop();

  // Runs the extension method with its tab-separated argument on a thread of its own and returns at once:
  // 0 when the method was handed on. Null texts are taken as empty.
  DWORD RunCommandAsync(LPCWSTR method, LPCWSTR argument);
  // Blocks until every method call started so far has ended.
  void WaitForMethodCalls();

  void Wake() override;

  // The popup's answer.
  void OnResult(const ZmPopupResult& result, int reserved) override;
  void OnClosed(int reason) override;

 private:
  enum class Signal { kStop, kWake, kQueued, kTimeout };

  // An event a method brought back, with copies of its texts: the engine keeps them only for the method's call.
  struct QueuedEvent {
    explicit QueuedEvent(const engine::UiExtensionEvent& given);
    QueuedEvent(const QueuedEvent&) = delete;
    QueuedEvent& operator=(const QueuedEvent&) = delete;
    QueuedEvent(QueuedEvent&&) = delete;
    // The record with its text pointers on the copies.
    engine::UiExtensionEvent Record() const;

    engine::UiExtensionEvent event;
    std::optional<std::u16string> toasterText;
    std::optional<std::u16string> extraText;
  };

  void Poll();
  // False when the stop ended the wait.
  bool HandleEvent(const engine::UiExtensionEvent& event);
  // The oldest event a method brought back, else the engine's next one; null without an event.
  std::unique_ptr<QueuedEvent> NextEvent();
  Signal WaitForSignal(DWORD interval);
  void CheckReload(uint64_t& lastCheck);
  void CallMethod(const std::u16string& method, const std::u16string& argument);
  void SetResult(int32_t code, std::u16string text);

  IZemroCore* core_ = nullptr;
  bool opened_ = false;
  EventSender sender_;
  // Set when the poll thread ends.
  win32::UniqueHandle pollEnded_;
  std::thread pollThread_;

  crt::Mutex mutex_;
  crt::ConditionVariable signal_;
  bool stopping_ ZM_GUARDED_BY(mutex_) = false;
  bool woken_ ZM_GUARDED_BY(mutex_) = false;
  bool queuedSignal_ ZM_GUARDED_BY(mutex_) = false;
  bool resultReady_ ZM_GUARDED_BY(mutex_) = false;
  int32_t resultCode_ ZM_GUARDED_BY(mutex_) = 0;
  std::u16string resultText_ ZM_GUARDED_BY(mutex_);
  std::deque<std::unique_ptr<QueuedEvent>> queue_ ZM_GUARDED_BY(mutex_);

  crt::Mutex methodsMutex_;
  std::list<std::thread> methods_ ZM_GUARDED_BY(methodsMutex_);
};
