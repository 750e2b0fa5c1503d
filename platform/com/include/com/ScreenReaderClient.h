#pragma once

// A client that reads windows as a screen reader does, for tests of accessible windows: it asks a window
// for its client object, walks the tree (AccessibleChildren, child ids and child objects) into an
// indented text, and follows the focus WinEvents to the object they announce. One line per object:
//   <indent, two blanks a level>role <n> "<name>" state 0x<hex>[ value "<value>"] at <left>,<top> <w>x<h>
// Use it on the thread of the windows it reads; the focus events arrive when that thread pumps.

#include <string>
#include <vector>

#include "com/Accessibility.h"
#include "win32/WinEventHooks.h"

namespace com {

class ScreenReaderClient {
 public:
  ScreenReaderClient();
  ~ScreenReaderClient();
  ScreenReaderClient(const ScreenReaderClient&) = delete;
  ScreenReaderClient& operator=(const ScreenReaderClient&) = delete;

  // The tree of the window's client object; empty when the window gives none.
  std::u16string ReadWindow(HWND window) const;
  // The object (or the object's child) and everything below it.
  std::u16string ReadTree(IAccessible* object, LONG childId = CHILDID_SELF) const;
  // One line (without indent) per focus event received, naming the focused object.
  const std::vector<std::u16string>& Announcements() const { return announcements_; }

 private:
  static void OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId, DWORD thread,
                         DWORD time);
  void ReadInto(IAccessible* object, LONG childId, int depth, std::u16string& text) const;

  HWINEVENTHOOK hook_ = nullptr;
  std::vector<std::u16string> announcements_;
};

}  // namespace com
