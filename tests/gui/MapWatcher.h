#pragma once

// Watches an X server as a desktop would see a program: every top-level window mapped, with its name, size,
// override-redirect flag, place in the stacking order and whether it had the input focus, read the moment
// the server reports the map (the program may end soon after), and every window unmapped or destroyed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace guitest {

struct MappedWindow {
  xcb_window_t id = XCB_NONE;
  std::string name;
  int width = 0;
  int height = 0;
  bool overrideRedirect = false;
  bool focused = false;
  // Its place among the root's mapped children at the map, bottom first.
  int stackedAt = -1;
};

// A rectangle of a window, in its own pixels.
struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display);
  ~MapWatcher();
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;

  std::vector<MappedWindow> Mapped() const;
  // Waits until the window was unmapped or destroyed; false when the bound passed first.
  bool WaitForUnmap(xcb_window_t id, std::chrono::seconds bound);
  // Waits until `seen` holds of the mapped windows; false when the bound passed first (a guard against a
  // program that never shows the window, never a pause).
  bool WaitFor(const std::function<bool(const std::vector<MappedWindow>&)>& seen, std::chrono::seconds bound);
  // Asks the window, as a window manager's close button does, to close (WM_DELETE_WINDOW).
  void RequestDelete(xcb_window_t id);
  // The window's top-left corner on the screen.
  std::pair<int, int> Origin(xcb_window_t id);
  // Where the window stands on the screen now and its size; an empty region when it is gone.
  Region Bounds(xcb_window_t id);
  // The whole screen.
  Region Screen() { return Bounds(root_); }
  // The user's mouse moved to the point of the screen (the server's test extension).
  void MoveTo(int x, int y);
  // The user's mouse at the point of the screen, pressing and releasing a button (1 the first, 3 the right one);
  // returns once the server has taken the release there.
  void ClickAt(int x, int y, uint8_t button = 1);
  // The user pressing the first button at `from` and moving the mouse to `to`, on and on until `arrived` holds
  // (a program or a window manager takes the move up only after the press reached it), then releasing it
  // there; false when the bound passed first.
  bool DragUntil(std::pair<int, int> from, std::pair<int, int> to, const std::function<bool()>& arrived,
                 std::chrono::seconds bound);
  // The window's 32-bit property of that name (a window manager's hint such as _NET_WM_ICON); empty without one.
  std::vector<uint32_t> Property(xcb_window_t id, const char* name);
  // The windows a window manager manages (_NET_CLIENT_LIST), which it maps inside frames of its own, so that
  // they are not the windows the watcher sees mapped: the first that passes `seen` (its id and name); XCB_NONE
  // when none came within the bound.
  using ClientTest = std::function<bool(xcb_window_t id, const std::string& name)>;
  xcb_window_t WaitForClient(const ClientTest& seen, std::chrono::seconds bound);
  // Waits until no managed window passes `seen`; false when the bound passed first.
  bool WaitForNoClient(const ClientTest& seen, std::chrono::seconds bound);
  std::string NameOf(xcb_window_t id);
  // Waits until a window manager says it runs (_NET_SUPPORTING_WM_CHECK on the root); false when the bound
  // passed first.
  bool WaitForWindowManager(std::chrono::seconds bound);
  // Reads the window back until its pixels in the region pass `seen`; false when the bound passed first.
  bool WaitForPixelsThat(xcb_window_t id, const Region& region,
                         const std::function<bool(const std::vector<uint32_t>&)>& seen, std::chrono::seconds bound);
  // Reads the window back until its place on the screen passes `seen`; false when the bound passed first.
  bool WaitForBounds(xcb_window_t id, const std::function<bool(const Region&)>& seen, std::chrono::seconds bound);
  // The user typing the text's printable ASCII characters on the server's keyboard, Shift held where the key's
  // second level gives the character, to whichever window has the input focus; false when the keyboard has no
  // key for one of them (nothing is typed then).
  bool TypeKeys(const std::string& text);
  // The key of that keysym (Escape is 0xFF1B) pressed and released; false when the keyboard has none.
  bool PressKey(xcb_keysym_t keysym);
  // The window's pixels in the region, 0xRRGGBB each, rows top first; empty when the server gives none.
  std::vector<uint32_t> Pixels(xcb_window_t id, const Region& region);
  // Reads the window back until its pixels in the region are `expected`; false when the bound passed first.
  // The server tells no other client that a window was drawn, so each look is a round trip of its own.
  bool WaitForPixels(xcb_window_t id, const Region& region, const std::vector<uint32_t>& expected,
                     std::chrono::seconds bound);

 private:
  void Run();
  MappedWindow Describe(xcb_window_t id);
  xcb_atom_t Atom(const char* name);
  struct KeyPress {
    xcb_keycode_t key;
    bool shifted;
  };
  // The presses that type each character, in order; fewer when a character has no key.
  std::vector<KeyPress> KeysOf(const std::string& text);
  std::vector<KeyPress> KeysOf(const std::vector<xcb_keysym_t>& keysyms);
  void PressAndRelease(xcb_keycode_t key);
  // Waits until the server has taken every release of the pointer's buttons; gives up after a bound.
  void AwaitButtonsUp();
  // Waits until no client holds the pointer; gives up after a bound.
  void AwaitPointerFree();

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t stopWindow_ = XCB_NONE;
  xcb_atom_t netWmName_ = XCB_NONE;
  xcb_atom_t wmProtocols_ = XCB_NONE;
  xcb_atom_t wmDeleteWindow_ = XCB_NONE;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<MappedWindow> mapped_;
  std::vector<xcb_window_t> unmapped_;
  std::thread thread_;
};

}  // namespace guitest
