// The background request a window gets when it paints: its context's clip box is what is to be painted, the
// whole client area when the whole window is new, shown or resized.

#include <vector>

#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr const char16_t* kClass = u"EraseBackgroundTestWindow";

// Shared by the window procedure, which adds to it, and the tests, which read and clear it.
std::vector<RECT>& ClipBoxes() {
  static std::vector<RECT> boxes;
  return boxes;
}

// Records the clip box while the request is being handled, when the context in wParam is valid.
// Returning 1 says the background is erased. Everything else, WM_PAINT included, goes to the
// default procedure.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT box{};
    GetClipBox(reinterpret_cast<HDC>(wParam), &box);
    ClipBoxes().push_back(box);
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Takes only paint messages and ends when none is left. Dispatching each one lets the default
// procedure paint the window, which is what sends the background request.
void PaintPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EraseBackgroundTest : public ::testing::Test {
 protected:
  EraseBackgroundTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.lpszClassName = kClass;
    RegisterClassExW(&windowClass);
    ClipBoxes().clear();
  }
  ~EraseBackgroundTest() override { DestroyWindow(top_); }

  // The clip box of the one background request the pending paints made.
  static RECT OnlyClipBox() {
    // Clears the record after reading it, so each call covers just the paints since the last one.
    // More or fewer than one request fails the test; with none, an empty rectangle is returned.
    PaintPending();
    EXPECT_EQ(ClipBoxes().size(), 1u);
    const RECT box = ClipBoxes().empty() ? RECT{} : ClipBoxes().back();
    ClipBoxes().clear();
    return box;
  }

  HWND top_ = nullptr;
};

TEST_F(EraseBackgroundTest, ANewShownOrResizedWindowErasesItsWholeClientArea) {
  top_ = CreateWindowExW(0, kClass, u"Top", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(SameRect(OnlyClipBox(), RECT{0, 0, 120, 80}));

  const HWND child = CreateWindowExW(0, kClass, u"Child", WS_CHILD, 10, 10, 60, 40, top_, nullptr, nullptr, nullptr);
  PaintPending();
  EXPECT_TRUE(ClipBoxes().empty()) << "a hidden child is not painted";
  ShowWindow(child, SW_SHOW);
  EXPECT_TRUE(SameRect(OnlyClipBox(), RECT{0, 0, 60, 40}));

  // The child grows from 60 by 40 to 90 by 50, and the request must cover all of it, not just the
  // strips that were added.
  MoveWindow(child, 10, 10, 90, 50, TRUE);
  EXPECT_TRUE(SameRect(OnlyClipBox(), RECT{0, 0, 90, 50}));
}

TEST_F(EraseBackgroundTest, AnInvalidatedPartIsTheClipBox) {
  top_ = CreateWindowExW(0, kClass, u"Top", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
  // Uses up the new window's first full paint, which would otherwise take in the part invalidated
  // below.
  PaintPending();
  ClipBoxes().clear();
  const RECT part{20, 10, 50, 30};
  // TRUE asks for the background to be erased as well; without it no request would be recorded.
  InvalidateRect(top_, &part, TRUE);
  EXPECT_TRUE(SameRect(OnlyClipBox(), part));
}

}  // namespace
