#include "notify/core/RemoteControlSessionNotice.h"

#include "modules/Modules.h"
#include "win32/Sessions.h"
#include "win32/Waits.h"

RemoteControlSessionNotice::~RemoteControlSessionNotice() {
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void RemoteControlSessionNotice::Start(DWORD sessionId, int32_t value, WPARAM change) {
  threads_.emplace_back([this, sessionId, value, change] { Notify(sessionId, value, change); });
}

void RemoteControlSessionNotice::Notify(DWORD sessionId, int32_t value, WPARAM change) const {
  // Loaded by the suite's own components only: this process never loads it for the notice.
  const HMODULE server = GetModuleHandleW(u"Zmvx4h.dll");
  if (server == nullptr) {
    return;
  }
  const auto serverStarted = reinterpret_cast<ServerStarted>(GetProcAddress(server, "ZmvxZRCVncServerStarted"));
  if (serverStarted == nullptr) {
    return;
  }
  // A console connect finds the desktop ready; another session is given time to come up.
  if (change != WTS_CONSOLE_CONNECT && !Pause()) {
    return;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (serverStarted(sessionId, 0, value) == 0 || !Pause()) {
      return;
    }
  }
}

bool RemoteControlSessionNotice::Pause() const { return WaitForSingleObject(stopEvent_, kRetryDelay) != WAIT_OBJECT_0; }
