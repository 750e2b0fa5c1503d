#pragma once

// Tells the remote-control server of the suite that another session connected or logged on, so it can offer
// the remote-assistance connection there. The server's library is only asked when the process has it loaded
// already; it may answer "not yet" up to fifteen times, five seconds apart. Each notice runs on a thread of
// its own; the tray's stop event ends every wait, and the notices are joined when the object goes.

#include <cstdint>
#include <list>
#include <thread>

#include "crt/WinTypes.h"

class RemoteControlSessionNotice {
 public:
  static constexpr int kAttempts = 15;
  static constexpr DWORD kRetryDelay = 5000;

  explicit RemoteControlSessionNotice(HANDLE stopEvent) : stopEvent_(stopEvent) {}
  // Joins the notices; set the stop event first to end them early.
  ~RemoteControlSessionNotice();
  RemoteControlSessionNotice(const RemoteControlSessionNotice&) = delete;
  RemoteControlSessionNotice& operator=(const RemoteControlSessionNotice&) = delete;

  void Start(DWORD sessionId, int32_t value, WPARAM change);

 private:
  using ServerStarted = DWORD (*)(DWORD sessionId, DWORD reserved, int32_t value);

  void Notify(DWORD sessionId, int32_t value, WPARAM change) const;
  // False when the stop event ended the wait.
  bool Pause() const;

  HANDLE stopEvent_;
  std::list<std::thread> threads_;
};
