/*
 * Plays the system tray on a test's X display. The constructor takes the tray selection, announces
 * it, and only then starts a thread that runs the event loop; dock requests arrive there as client
 * messages, and the thread sizes, places and maps the icons. The list of docked icons is shared
 * with the test's thread under lock_, and changed_ wakes a waiter when it grows. The destructor
 * ends the loop by sending the tray's own window a message, so the thread must be joined before
 * the connection closes.
 */
#include "TestTray.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace guitest {
namespace {

// The top bit of response_type marks an event that came through SendEvent, as the stop message
// does; it is masked off before the type is compared.
constexpr uint8_t kEventTypeMask = 0x7F;
constexpr uint32_t kRequestDock = 0;
constexpr uint32_t kStop = 0x5709;
// The window manager's size hints: the flags, then the least size at values 5 and 6.
constexpr uint32_t kHintsMinSize = 1U << 4;
// The property is requested in 32-bit units but its length comes back in bytes, hence the
// comparison with 18 * 4 = 72 in Dock.
constexpr uint32_t kHintsValues = 18;

// Frees an xcb reply or event, which the library allocates with malloc, at the end of the scope. A
// null reply is fine, since free ignores it.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

}  // namespace

TestTray::TestTray(const std::string& display, uint16_t iconSide, int x, int y)
    : connection_(xcb_connect(display.c_str(), nullptr)), iconSide_(iconSide), x_(x), y_(y) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  root_ = screen->root;
  opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
  manager_ = xcb_generate_id(connection_);
  // An input-only window that is never mapped: it only owns the selection and receives the
  // messages.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, manager_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // A property of format 32 is read as 32-bit values, so the 16-bit side is widened first.
  const uint32_t side = iconSide;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, manager_, Atom("_NET_SYSTEM_TRAY_ICON_SIZE"),
                      XCB_ATOM_CARDINAL, 32, 1, &side);
  const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
  xcb_set_selection_owner(connection_, manager_, selection, XCB_CURRENT_TIME);
  xcb_client_message_event_t announce{};
  announce.response_type = XCB_CLIENT_MESSAGE;
  announce.format = 32;
  announce.window = root_;
  announce.type = Atom("MANAGER");
  announce.data.data32[0] = XCB_CURRENT_TIME;
  announce.data.data32[1] = selection;
  announce.data.data32[2] = manager_;
  xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
  // Waiting for any reply is a round trip: the server has handled all the requests above once it
  // arrives, so a program started after the constructor finds the selection owned.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  thread_ = std::thread([this] { Run(); });
}

TestTray::~TestTray() {
  xcb_client_message_event_t stop{};
  stop.response_type = XCB_CLIENT_MESSAGE;
  stop.format = 32;
  stop.window = manager_;
  // The stop message has the same window and type as a dock request, or the filter in Run would
  // drop it.
  stop.type = opcode_;
  stop.data.data32[1] = kStop;
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is this connection; that wakes the thread blocked in Run.
  xcb_send_event(connection_, 0, manager_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
  xcb_flush(connection_);
  thread_.join();
  xcb_disconnect(connection_);
}

xcb_atom_t TestTray::Atom(const char* name) {
  Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
  return reply.reply ? reply.reply->atom : XCB_NONE;
}

void TestTray::Run() {
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    Freed<xcb_generic_event_t> owned{event};
    if ((event->response_type & kEventTypeMask) != XCB_CLIENT_MESSAGE) {
      continue;
    }
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->window != manager_ || message->type != opcode_) {
      continue;
    }
    if (message->data.data32[1] == kStop) {
      return;
    }
    if (message->data.data32[1] == kRequestDock) {
      Dock(message->data.data32[2]);
    }
  }
}

// Each icon stands left of the ones docked before it.
void TestTray::Dock(xcb_window_t icon) {
  Freed<xcb_get_property_reply_t> hints{xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, icon, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintsValues),
      nullptr)};
  // These stay in force when the property is absent, has another length or lacks the least-size
  // flag.
  int width = 1;
  int height = iconSide_;
  if (hints.reply && xcb_get_property_value_length(hints.reply) == static_cast<int>(kHintsValues * 4)) {
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(hints.reply));
    if ((values[0] & kHintsMinSize) != 0) {
      // X refuses a window of zero width or height, so a hint of 0 becomes 1.
      width = static_cast<int>(std::max(1U, values[5]));
      height = static_cast<int>(std::max(1U, values[6]));
    }
  }
  // Taken only after the round trip for the hints, so Placed and WaitForIcon are not held up by
  // it.
  std::lock_guard guard(lock_);
  int right = x_;
  for (const auto& [docked, place] : docked_) {
    right = std::min(right, place.x);
  }
  // The first icon has its left edge at x_ itself. With x_ = 1000 and icons 24 wide, the first
  // goes to 1000, the second to 1000 - 24 = 976 and the third to 952.
  const Region place{docked_.empty() ? x_ : right - width, y_, width, height};
  // The values must follow the order of the mask bits: x, y, width, height.
  const std::array<uint32_t, 4> geometry{static_cast<uint32_t>(place.x), static_cast<uint32_t>(place.y),
                                         static_cast<uint32_t>(place.width), static_cast<uint32_t>(place.height)};
  xcb_configure_window(connection_, icon,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       geometry.data());
  xcb_map_window(connection_, icon);
  // The thread goes back to waiting for events, so the requests are sent now; an icon is recorded
  // only after that.
  xcb_flush(connection_);
  docked_.emplace_back(icon, place);
  changed_.notify_all();
}

xcb_window_t TestTray::WaitForIcon(std::chrono::seconds bound) {
  std::unique_lock guard(lock_);
  // The predicate is checked before waiting and after each wake-up, so an icon docked earlier
  // returns at once.
  changed_.wait_for(guard, bound, [&] { return !docked_.empty(); });
  return docked_.empty() ? XCB_NONE : docked_.front().first;
}

Region TestTray::Placed(xcb_window_t icon) const {
  std::lock_guard guard(lock_);
  const auto found = std::find_if(docked_.begin(), docked_.end(), [&](const auto& each) { return each.first == icon; });
  // An icon that was never docked gives a default Region.
  return found == docked_.end() ? Region{} : found->second;
}

}  // namespace guitest
