#pragma once

// Protects the process while its top-level windows come and go and while Windows ends the session: for
// 8000 ms after such a window is created or destroyed, messages from outside are dropped. The program's own
// messages (private ones, timers, the idle kick and the quit) always pass, so posted work and timers are
// never lost to the suppression.

#include "crt/WinTypes.h"
#include "win32/Messages.h"

class MessageSuppression {
 public:
  // Bits of the session state word.
  static constexpr int kQueryEndSessionSeen = 1;
  static constexpr int kEndSessionHandled = 2;
  static constexpr int kSuppressing = 4;
  static constexpr DWORD kWindowMilliseconds = 8000;

  // The pump's filter: true when the message is dropped (its record is then zeroed).
  bool FilterPumped(MSG* message, bool shuttingDown);
  // The framework's message filter for a message being handled: true when it is consumed.
  // `insideSend`: the message came through SendMessage.
  bool FilterHandled(MSG* message, bool insideSend);

  void OnQueryEndSession() { state_ |= kQueryEndSessionSeen; }
  // True when the session end was asked first, and so is now handled.
  bool OnEndSession();
  int State() const { return state_; }

 private:
  // True while a suppression window runs; clears the state once it has ended.
  bool Suppressing();
  void Start(MSG* message);
  static bool IsOwnMessage(UINT message);
  static bool IsLiveTopLevel(HWND window);

  int state_ = 0;
  DWORD start_ = 0;
};
