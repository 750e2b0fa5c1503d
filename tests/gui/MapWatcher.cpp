/*
 * Keeps one connection to an X server and uses it from two threads, which XCB permits. Its own
 * thread waits for events, records windows mapped, unmapped or destroyed under a mutex and wakes
 * waiting callers through a condition variable. The caller's thread fakes mouse and key input and
 * reads windows back. Client lists, bounds and pixels are polled until a deadline, each look a
 * round trip to the server. The destructor stops the event thread before it closes the connection.
 */
#include "MapWatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xtest.h>

namespace guitest {
namespace {

// The top bit of an event's type marks one sent by a client with SendEvent. The stop message comes
// that way, so its type 33 arrives as 161, and 161 & 0x7F gives 33 again.
constexpr uint8_t kEventTypeMask = 0x7F;
// Keysyms of printable ASCII characters are their codes; Shift_L.
constexpr xcb_keysym_t kShiftKeysym = 0xFFE1;
// Guards against a server that never takes a release; a window manager lets one go within milliseconds.
constexpr std::chrono::seconds kButtonsUpLimit{10};

// Owns one reply that XCB allocated with malloc; free ignores a null one. A copy would free the
// same reply twice, so build it in place.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

}  // namespace

MapWatcher::MapWatcher(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  netWmName_ = Atom("_NET_WM_NAME");
  wmProtocols_ = Atom("WM_PROTOCOLS");
  wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
  // This window is never mapped: it serves only as an address for the stop message and adds
  // nothing to `mapped_`.
  stopWindow_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, stopWindow_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // The answer is thrown away; waiting for it proves that the server has handled the requests
  // above, so a program started after the constructor returns can't map a window unseen.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  // Starts last, because Run reads the atoms, the root and the stop window without a lock.
  thread_ = std::thread([this] { Run(); });
}

MapWatcher::~MapWatcher() {
  xcb_client_message_event_t stop{};
  stop.response_type = XCB_CLIENT_MESSAGE;
  stop.format = 32;
  stop.window = stopWindow_;
  // With an empty event mask the server delivers to the client that created the window, here this
  // same connection, which wakes Run. The flush is needed: an unsent message would leave join
  // waiting.
  xcb_send_event(connection_, 0, stopWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
  xcb_flush(connection_);
  thread_.join();
  xcb_disconnect(connection_);
}

xcb_atom_t MapWatcher::Atom(const char* name) {
  Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
  return reply.reply ? reply.reply->atom : XCB_NONE;
}

void MapWatcher::Run() {
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    Freed<xcb_generic_event_t> owned{event};
    const uint8_t type = event->response_type & kEventTypeMask;
    if (type == XCB_CLIENT_MESSAGE &&
        reinterpret_cast<const xcb_client_message_event_t*>(event)->window == stopWindow_) {
      return;
    }
    if (type == XCB_MAP_NOTIFY) {
      const xcb_window_t id = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
      // Described before taking the lock: the round trip to the server would otherwise hold up
      // Mapped and the waits.
      MappedWindow described = Describe(id);
      std::lock_guard guard(lock_);
      mapped_.push_back(std::move(described));
    } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
      const xcb_window_t id = type == XCB_UNMAP_NOTIFY
                                  ? reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window
                                  : reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
      std::lock_guard guard(lock_);
      // Ids are added and never taken out, so WaitForUnmap also succeeds for a window unmapped
      // before the call, even if it was mapped again since.
      unmapped_.push_back(id);
    } else {
      continue;
    }
    changed_.notify_all();
  }
}

MappedWindow MapWatcher::Describe(xcb_window_t id) {
  MappedWindow window;
  window.id = id;
  // All five requests go out before the first reply is read, so describing a window costs about
  // one round trip instead of five, which matters when it may vanish soon. A field whose reply
  // fails keeps its default.
  const auto name = xcb_get_property(connection_, 0, id, netWmName_, XCB_ATOM_ANY, 0, 1024);
  const auto geometry = xcb_get_geometry(connection_, id);
  const auto attributes = xcb_get_window_attributes(connection_, id);
  const auto focus = xcb_get_input_focus(connection_);
  const auto tree = xcb_query_tree(connection_, root_);
  if (Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(connection_, name, nullptr)}; reply.reply) {
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.reply));
    window.name.assign(text, text + xcb_get_property_value_length(reply.reply));
  }
  if (Freed<xcb_get_geometry_reply_t> reply{xcb_get_geometry_reply(connection_, geometry, nullptr)}; reply.reply) {
    window.width = reply.reply->width;
    window.height = reply.reply->height;
  }
  if (Freed<xcb_get_window_attributes_reply_t> reply{xcb_get_window_attributes_reply(connection_, attributes, nullptr)};
      reply.reply) {
    window.overrideRedirect = reply.reply->override_redirect != 0;
  }
  if (Freed<xcb_get_input_focus_reply_t> reply{xcb_get_input_focus_reply(connection_, focus, nullptr)}; reply.reply) {
    window.focused = reply.reply->focus == id;
  }
  if (Freed<xcb_query_tree_reply_t> reply{xcb_query_tree_reply(connection_, tree, nullptr)}; reply.reply) {
    const xcb_window_t* children = xcb_query_tree_children(reply.reply);
    const int count = xcb_query_tree_children_length(reply.reply);
    // With children {7, 9, 12}, id 9 gives 1. An id that has left the root's children gives the
    // count, here 3; -1 stays only when the tree could not be read.
    window.stackedAt = static_cast<int>(std::find(children, children + count, id) - children);
  }
  return window;
}

std::vector<MappedWindow> MapWatcher::Mapped() const {
  std::lock_guard guard(lock_);
  return mapped_;
}

bool MapWatcher::WaitForUnmap(xcb_window_t id, std::chrono::seconds bound) {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, bound,
                           [&] { return std::find(unmapped_.begin(), unmapped_.end(), id) != unmapped_.end(); });
}

// `seen` runs with `lock_` held, so it must not call Mapped or another method that takes the lock:
// std::mutex would deadlock. It is tested once before any waiting.
bool MapWatcher::WaitFor(const std::function<bool(const std::vector<MappedWindow>&)>& seen,
                         std::chrono::seconds bound) {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, bound, [&] { return seen(mapped_); });
}

void MapWatcher::RequestDelete(xcb_window_t id) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = wmProtocols_;
  message.data.data32[0] = wmDeleteWindow_;
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

// Translating the window's own (0, 0) to the root takes in the frames around it. A window that is
// gone gives (0, 0) too, the same as one in the screen's corner.
std::pair<int, int> MapWatcher::Origin(xcb_window_t id) {
  Freed<xcb_translate_coordinates_reply_t> origin{
      xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, id, root_, 0, 0), nullptr)};
  return origin.reply ? std::pair<int, int>{origin.reply->dst_x, origin.reply->dst_y} : std::pair<int, int>{0, 0};
}

Region MapWatcher::Bounds(xcb_window_t id) {
  Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr)};
  if (!geometry.reply) {
    return {};
  }
  // The geometry reply's position is relative to the parent, so Origin supplies it: a client at
  // (4, 24) in a borderless frame at (100, 80) stands at (104, 104).
  const auto [x, y] = Origin(id);
  return {x, y, geometry.reply->width, geometry.reply->height};
}

void MapWatcher::MoveTo(int x, int y) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  xcb_flush(connection_);
}

void MapWatcher::ClickAt(int x, int y, uint8_t button) {
  MoveTo(x, y);
  // A faked button event happens wherever the pointer is, so the move has to be sent first.
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
  AwaitButtonsUp();
}

// A window manager that takes presses with a synchronous grab holds the pointer's later events until it lets
// them go, and the server then reports a release made before the next move at the place the pointer moved to:
// as a user's hand does, the next move waits until the release was taken where the press was.
void MapWatcher::AwaitButtonsUp() {
  // The pointer's mask also holds modifier keys, so it is cut down to these three buttons; the
  // release of a higher button isn't waited for.
  constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
  const auto giveUp = std::chrono::steady_clock::now() + kButtonsUpLimit;
  for (bool down = true; down && std::chrono::steady_clock::now() < giveUp;) {
    Freed<xcb_query_pointer_reply_t> pointer{
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)};
    down = pointer.reply != nullptr && (pointer.reply->mask & kButtons) != 0;
  }
}

bool MapWatcher::DragUntil(std::pair<int, int> from, std::pair<int, int> to, const std::function<bool()>& arrived,
                           std::chrono::seconds bound) {
  MoveTo(from.first, from.second);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  bool there = false;
  // Each motion ends at `to`: the last one the mover takes places the window.
  for (int step = 0; !there && std::chrono::steady_clock::now() < giveUp; ++step) {
    // Odd steps go one pixel left first, so that the pointer really moves again: for `to` (300,
    // 200) step 1 sends x 299 and then 300, while step 0 sends 300 twice.
    MoveTo(to.first - step % 2, to.second);
    MoveTo(to.first, to.second);
    there = arrived();
  }
  // Sent after a timeout as well, so the button isn't left down for later input. `there` keeps
  // what `arrived` said while the button was still held.
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
  AwaitButtonsUp();
  AwaitPointerFree();
  return there;
}

// A window manager moving a window holds the pointer until it has handled the release that ends the move; a
// press before that would be its own, not the window's. The pointer is free once the watcher could grab it.
void MapWatcher::AwaitPointerFree() {
  const auto giveUp = std::chrono::steady_clock::now() + kButtonsUpLimit;
  for (bool held = true; held && std::chrono::steady_clock::now() < giveUp;) {
    Freed<xcb_grab_pointer_reply_t> grab{
        xcb_grab_pointer_reply(connection_,
                               xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr)};
    held = grab.reply != nullptr && grab.reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (grab.reply != nullptr && grab.reply->status == XCB_GRAB_STATUS_SUCCESS) {
      // The grab was a probe and is given back at once; without the flush it could stay in force
      // while the caller goes on to press.
      xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
      xcb_flush(connection_);
    }
  }
}

std::vector<uint32_t> MapWatcher::Property(xcb_window_t id, const char* name) {
  constexpr uint32_t kMostWords = 1 << 20;
  Freed<xcb_get_property_reply_t> property{xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, id, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, kMostWords),
      nullptr)};
  if (!property.reply || property.reply->format != 32) {
    return {};
  }
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(property.reply));
  // The length comes in bytes: three client windows take 12 bytes and give three words.
  return std::vector<uint32_t>(words, words + xcb_get_property_value_length(property.reply) / 4);
}

std::string MapWatcher::NameOf(xcb_window_t id) {
  Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, id, netWmName_, XCB_ATOM_ANY, 0, 1024), nullptr)};
  if (!reply.reply) {
    return "";
  }
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.reply));
  return std::string(text, text + xcb_get_property_value_length(reply.reply));
}

// Asks for the list afresh on each pass. A window can close between the list and NameOf, so `seen`
// must cope with an empty name. A zero bound returns XCB_NONE without a look.
xcb_window_t MapWatcher::WaitForClient(const ClientTest& seen, std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < giveUp) {
    for (const uint32_t client : Property(root_, "_NET_CLIENT_LIST")) {
      if (seen(client, NameOf(client))) {
        return client;
      }
    }
  }
  return XCB_NONE;
}

bool MapWatcher::WaitForNoClient(const ClientTest& seen, std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < giveUp) {
    const std::vector<uint32_t> clients = Property(root_, "_NET_CLIENT_LIST");
    if (std::none_of(clients.begin(), clients.end(), [&](uint32_t client) { return seen(client, NameOf(client)); })) {
      return true;
    }
  }
  return false;
}

bool MapWatcher::WaitForWindowManager(std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (Property(root_, "_NET_SUPPORTING_WM_CHECK").empty()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
  }
  return true;
}

bool MapWatcher::WaitForPixelsThat(xcb_window_t id, const Region& region,
                                   const std::function<bool(const std::vector<uint32_t>&)>& seen,
                                   std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  // `seen` is also given the empty vector that Pixels returns for a window it can't read, so it
  // must check the size before it indexes.
  while (!seen(Pixels(id, region))) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
  }
  return true;
}

bool MapWatcher::WaitForBounds(xcb_window_t id, const std::function<bool(const Region&)>& seen,
                               std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!seen(Bounds(id))) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
  }
  return true;
}

bool MapWatcher::PressKey(xcb_keysym_t keysym) {
  const std::vector<KeyPress> presses = KeysOf(std::vector<xcb_keysym_t>{keysym});
  if (presses.empty()) {
    return false;
  }
  PressAndRelease(presses.front().key);
  xcb_flush(connection_);
  return true;
}

bool MapWatcher::TypeKeys(const std::string& text) {
  const std::vector<KeyPress> presses = KeysOf(text);
  const std::vector<KeyPress> shift = KeysOf(std::string(1, '\0'));
  // Checked before the first press: KeysOf leaves out a character without a key, so a shorter list
  // means the text can't be typed whole.
  if (presses.size() != text.size() || shift.empty()) {
    return false;
  }
  for (const KeyPress& press : presses) {
    // Shift goes down and up around each such key alone: "aB" sends a, then Shift down, b, Shift
    // up.
    if (press.shifted) {
      xcb_test_fake_input(connection_, XCB_KEY_PRESS, shift.front().key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    PressAndRelease(press.key);
    if (press.shifted) {
      xcb_test_fake_input(connection_, XCB_KEY_RELEASE, shift.front().key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
  }
  xcb_flush(connection_);
  return true;
}

// A NUL character stands for the Shift key.
std::vector<MapWatcher::KeyPress> MapWatcher::KeysOf(const std::string& text) {
  std::vector<xcb_keysym_t> keysyms;
  for (const char c : text) {
    // Goes through unsigned char because a negative char would widen to a huge keysym: 0xE9 has to
    // stay 0xE9, not become 0xFFFFFFE9.
    keysyms.push_back(c == '\0' ? kShiftKeysym : static_cast<xcb_keysym_t>(static_cast<unsigned char>(c)));
  }
  return KeysOf(keysyms);
}

std::vector<MapWatcher::KeyPress> MapWatcher::KeysOf(const std::vector<xcb_keysym_t>& wantedKeysyms) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  Freed<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr)};
  std::vector<KeyPress> presses;
  if (!mapping.reply) {
    return presses;
  }
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
  const int perKey = mapping.reply->keysyms_per_keycode;
  for (const xcb_keysym_t wanted : wantedKeysyms) {
    for (int key = 0; key < count; ++key) {
      // The reply is one flat table with `perKey` keysyms for each key. With a lowest keycode of 8
      // and 7 keysyms per key, key 30 starts at entry 210 and stands for keycode 38.
      const xcb_keysym_t* levels = keysyms + static_cast<ptrdiff_t>(key) * perKey;
      // Level 0 is tried first, so a keysym on both levels needs no Shift; `perKey > 1` keeps
      // levels[1] from reading the next key's entry.
      const int level = levels[0] == wanted ? 0 : (perKey > 1 && levels[1] == wanted ? 1 : -1);
      if (level >= 0) {
        presses.push_back({static_cast<xcb_keycode_t>(setup->min_keycode + key), level == 1});
        break;
      }
    }
  }
  return presses;
}

void MapWatcher::PressAndRelease(xcb_keycode_t key) {
  xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

std::vector<uint32_t> MapWatcher::Pixels(xcb_window_t id, const Region& region) {
  Freed<xcb_get_image_reply_t> image{
      xcb_get_image_reply(connection_,
                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<int16_t>(region.x),
                                        static_cast<int16_t>(region.y), static_cast<uint16_t>(region.width),
                                        static_cast<uint16_t>(region.height), ~0U),
                          nullptr)};
  const size_t count = static_cast<size_t>(region.width) * static_cast<size_t>(region.height);
  // Bounds the copy below: a 10 by 5 region must bring exactly 200 bytes. A screen that packs its
  // pixels tighter fails this and gives an empty result.
  if (!image.reply || xcb_get_image_data_length(image.reply) != static_cast<int>(count * 4)) {
    return {};
  }
  // A 24-bit screen's pixels take 32 bits each; the top byte is padding.
  std::vector<uint32_t> pixels(count);
  std::memcpy(pixels.data(), xcb_get_image_data(image.reply), count * 4);
  for (uint32_t& pixel : pixels) {
    pixel &= 0xFFFFFF;
  }
  return pixels;
}

bool MapWatcher::WaitForPixels(xcb_window_t id, const Region& region, const std::vector<uint32_t>& expected,
                               std::chrono::seconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  // The comparison covers the size too, so a failed read, which is empty, doesn't match a
  // non-empty `expected` and is tried again.
  while (Pixels(id, region) != expected) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
  }
  return true;
}

}  // namespace guitest
