#pragma once

// A desktop's system tray of the test's own: it takes the screen's tray selection, names the icon size it
// gives, and docks each icon that asks at a place of the screen's top right, as a panel there would. Like a
// common panel's tray it sizes an icon by the least size its window asks for, and gives one that asks for
// none a sliver one pixel wide at its full height.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include "MapWatcher.h"

namespace guitest {

class TestTray {
 public:
  TestTray(const std::string& display, uint16_t iconSide, int x, int y);
  ~TestTray();
  TestTray(const TestTray&) = delete;
  TestTray& operator=(const TestTray&) = delete;

  // The first icon docked; XCB_NONE when none asked within the bound (a guard, never a pause).
  xcb_window_t WaitForIcon(std::chrono::seconds bound);
  // Where the tray placed the icon on the screen and the size it gave it.
  Region Placed(xcb_window_t icon) const;

 private:
  void Run();
  void Dock(xcb_window_t icon);
  xcb_atom_t Atom(const char* name);

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t manager_ = XCB_NONE;
  xcb_atom_t opcode_ = XCB_NONE;
  uint16_t iconSide_;
  int x_;
  int y_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::pair<xcb_window_t, Region>> docked_;
  std::thread thread_;
};

}  // namespace guitest
