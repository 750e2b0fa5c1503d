#pragma once

// What the firewall's and the web shield's handlers need of the running application besides the tray: the
// firewall, the broadcast to the pages, and the questions asked in a remote session and about a certificate.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ZmAppContext;

// The web shield's question about a certificate with problems: the engine's values in its order and the
// problems text; the dialog fills the answer (1 accept) and remember (non-zero: keep the decision).
struct SslQuestion {
  DWORD value1 = 0;
  DWORD value2 = 0;
  DWORD value3 = 0;
  DWORD value4 = 0;
  DWORD value5 = 0;
  DWORD value7 = 0;
  std::u16string problems{};
  int32_t answer = 0;
  int32_t remember = 0;
};

class FirewallAlertHost {
 public:
  virtual ~FirewallAlertHost() = default;

  // The application's own context: its firewall (null without one) and the broadcast to every page and the tray
  // window.
  virtual ZmAppContext& Context() = 0;
  // True unless a remote terminal session's user refuses; owned by the tray window.
  virtual bool ConfirmInRemoteSession() = 0;
  // The certificate dialog (alert kind 8) on the SSL exception page, modally through the tray window; the
  // question keeps its answer 0 when it cannot be asked.
  virtual void AskSslException(SslQuestion& question) = 0;
};
