/*
 * Reads X events on a thread of its own and passes each one, with its ownership, to the handler.
 * The constructor makes an input-only window before it starts the thread; the destructor sends
 * that window a message, which wakes the blocked read and ends the loop, and then joins. A broken
 * connection makes the wait return null, which is reported through `lost` unless a stop is under
 * way.
 */
#include "XEventThread.h"

namespace x11 {
namespace {

// The top bit marks an event made by xcb_send_event, as the stop request is; unmasked, its type
// would not match.
constexpr uint8_t kEventTypeMask = 0x7F;

}  // namespace

XEventThread::XEventThread(const XConnection& connection, Handler handler, std::function<void()> lost)
    : connection_(connection.Get()),
      handler_(std::move(handler)),
      lost_(std::move(lost)),
      stopWindow_(xcb_generate_id(connection_)) {
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, stopWindow_, connection.Screen()->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(connection_);
  // Last, as the thread reads the members set above.
  thread_ = std::thread([this] { Run(); });
}

XEventThread::~XEventThread() {
  // Set before the request goes out, so a connection that breaks meanwhile is not reported as
  // lost.
  stopping_ = true;
  xcb_client_message_event_t stop{};
  stop.response_type = XCB_CLIENT_MESSAGE;
  stop.format = 32;
  stop.window = stopWindow_;
  // With an empty event mask the server sends the event to the client that created the window,
  // which is this connection.
  xcb_send_event(connection_, 0, stopWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
  xcb_flush(connection_);
  thread_.join();
  xcb_destroy_window(connection_, stopWindow_);
}

void XEventThread::Run() {
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    XcbPtr<xcb_generic_event_t> owned(event);
    if (IsStopRequest(*owned)) {
      return;
    }
    handler_(std::move(owned));
  }
  if (!stopping_) {
    lost_();
  }
}

bool XEventThread::IsStopRequest(const xcb_generic_event_t& event) const {
  return (event.response_type & kEventTypeMask) == XCB_CLIENT_MESSAGE &&
         reinterpret_cast<const xcb_client_message_event_t&>(event).window == stopWindow_;
}

}  // namespace x11
