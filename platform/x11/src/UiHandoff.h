#pragma once

// Carries the X events from the event thread to the UI thread through the window layer's queue: a
// message-only window of the UI thread is posted one message per batch and hands the events on in order.

#include <deque>
#include <functional>
#include <mutex>

#include <xcb/xcb.h>

#include "XConnection.h"
#include "crt/WinTypes.h"

namespace x11 {

class UiHandoff {
 public:
  using Handler = std::function<void(const xcb_generic_event_t& event)>;
  // On the UI thread.
  explicit UiHandoff(Handler handler);
  ~UiHandoff();
  UiHandoff(const UiHandoff&) = delete;
  UiHandoff& operator=(const UiHandoff&) = delete;

  // From any thread.
  void Push(XcbPtr<xcb_generic_event_t> event);

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Drain();

  Handler handler_;
  HWND window_ = nullptr;
  std::mutex lock_;
  std::deque<XcbPtr<xcb_generic_event_t>> events_;
};

}  // namespace x11
