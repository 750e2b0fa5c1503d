#pragma once

// What the remote-assistance library reports about a remote-assistance session, called on the library's own
// threads, in the order of its table. Texts are UTF-8.

#include <cstdint>

class ZRAWksNotifier {
 public:
  // #1: the ticket the other side types.
  virtual void OnTicket(const char* ticket) = 0;
  // #2: the session ended.
  virtual void OnSessionEnded(bool success) = 0;
  // #3, #4: errors of the session.
  virtual void OnConnectError(int32_t code) = 0;
  virtual void OnSessionError(int32_t code) = 0;
  // #5 to #18: status of the session.
  virtual void OnStatus05(const char* text) = 0;
  virtual void OnStatus06(const char* text) = 0;
  virtual void OnStatus07() = 0;
  // #8: the request is done with its dialog.
  virtual void OnStatus08() = 0;
  virtual void OnStatus09() = 0;
  virtual void OnStatus10() = 0;
  virtual void OnStatus11() = 0;
  // #12: how long the session has run.
  virtual void OnSessionTime(uint32_t milliseconds) = 0;
  virtual void OnStatus13(const char* text) = 0;
  // #14: the session is done with both dialogs.
  virtual void OnStatus14(const char* text) = 0;
  virtual void OnStatus15(const char* text) = 0;
  virtual void OnStatus16() = 0;
  virtual void OnStatus17() = 0;
  virtual void OnStatus18() = 0;
  // #19: the helper is connected.
  virtual void OnConnected() = 0;
  // #20: the other side denied the connection.
  virtual void OnConnectionDenied() = 0;
  virtual void OnStatus21() = 0;
  virtual void OnNotice22() = 0;
  virtual void OnNotice23() = 0;
  virtual void OnStatusNumber(int32_t number) = 0;
  virtual void OnNotice25() = 0;
  virtual void OnNotice26() = 0;
  virtual bool OnQuery27() = 0;
  virtual void OnStatus28() = 0;
  // #29: the viewer is to start with this value; 0 when the start was handed on, -1 when not.
  virtual int32_t OnStartViewer(uint32_t startValue) = 0;
  virtual void OnNotice30(int32_t first, int32_t second) = 0;

 protected:
  ~ZRAWksNotifier() = default;
};
