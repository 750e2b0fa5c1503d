#pragma once

// The thread that reads the X server's events and hands each one on; it does nothing else with X. It blocks
// in xcb itself, so events that a reply read on another thread brought along wake it too. It is stopped by an
// event sent to a window of its own, or ends when the connection breaks.

#include <atomic>
#include <functional>
#include <thread>

#include <xcb/xcb.h>

#include "XConnection.h"

namespace x11 {

class XEventThread {
 public:
  using Handler = std::function<void(XcbPtr<xcb_generic_event_t> event)>;
  // `lost` runs once on the thread when the server goes away.
  XEventThread(const XConnection& connection, Handler handler, std::function<void()> lost);
  ~XEventThread();
  XEventThread(const XEventThread&) = delete;
  XEventThread& operator=(const XEventThread&) = delete;

 private:
  void Run();
  bool IsStopRequest(const xcb_generic_event_t& event) const;

  xcb_connection_t* connection_;
  Handler handler_;
  std::function<void()> lost_;
  xcb_window_t stopWindow_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace x11
