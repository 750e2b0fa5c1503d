/*
 * Checks that PurgeDeadTrayIcons walks down four nested window classes to the icon toolbar and
 * posts mouse moves across it. A test builds the chain whole or cut short, calls the function and
 * collects the WM_MOUSEMOVE messages from the thread's queue. The chain and the queue carry over
 * from one step to the next, so a test that builds several taskbars has to destroy each before the
 * next.
 */
#include "notify/core/PurgeDeadTrayIcons.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

// A taskbar as the shell makes it, down to its toolbar of icons.
class PurgeDeadTrayIconsTest : public ::testing::Test {
 protected:
  PurgeDeadTrayIconsTest() {
    for (const char16_t* name : kChain) {
      WNDCLASSEXW windowClass{};
      windowClass.lpfnWndProc = &DefWindowProcW;
      windowClass.lpszClassName = name;
      RegisterClassExW(&windowClass);
    }
  }
  ~PurgeDeadTrayIconsTest() override {
    if (!chain_.empty()) {
      // Destroying the top window takes its child windows with it, so the other handles need no
      // call of their own.
      DestroyWindow(chain_.front());
    }
    win32::testing::DiscardPending();
  }

  // Makes the chain from its first class up to, not including, `missing`.
  void MakeTaskbar(size_t missing, int toolbarWidth, int toolbarHeight) {
    HWND parent = nullptr;
    for (size_t level = 0; level < missing && level < std::size(kChain); ++level) {
      // The given size goes to the toolbar alone. A chain cut short does not get that far, and its
      // windows measure 100 by 40.
      const bool toolbar = level == std::size(kChain) - 1;
      parent = CreateWindowExW(0, kChain[level], u"", parent != nullptr ? WS_CHILD : WS_POPUP, 0, 0,
                               toolbar ? toolbarWidth : 100, toolbar ? toolbarHeight : 40, parent, nullptr, nullptr,
                               nullptr);
      chain_.push_back(parent);
    }
  }
  std::vector<std::pair<int, int>> MouseMoves() {
    std::vector<std::pair<int, int>> points;
    MSG message{};
    // With no window given, moves sent to a wrong window of this thread are taken too, and the
    // check below then reports them.
    while (PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
      EXPECT_EQ(message.hwnd, chain_.back());
      // The message packs x into the low word and y into the high word.
      points.emplace_back(LOWORD(message.lParam), HIWORD(message.lParam));
    }
    return points;
  }

  static constexpr const char16_t* kChain[] = {u"Shell_TrayWnd", u"TrayNotifyWnd", u"SysPager", u"ToolbarWindow32"};
  std::vector<HWND> chain_;
};

TEST_F(PurgeDeadTrayIconsTest, TheMouseMovesOverTheToolbarOnAFivePixelGrid) {
  MakeTaskbar(std::size(kChain), 12, 6);
  PurgeDeadTrayIcons();
  // A width of 12 gives x = 0, 5 and 10, and a height of 6 gives y = 0 and 5. The moves go down
  // one column before the next begins.
  EXPECT_EQ(MouseMoves(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 5}, {5, 0}, {5, 5}, {10, 0}, {10, 5}}));
}

TEST_F(PurgeDeadTrayIconsTest, AMissingWindowOfTheChainEndsIt) {
  // 0 means no taskbar at all, and 3 leaves out just the toolbar.
  for (size_t missing = 0; missing < std::size(kChain); ++missing) {
    MakeTaskbar(missing, 12, 6);
    PurgeDeadTrayIcons();
    EXPECT_TRUE(MouseMoves().empty()) << "without " << missing;
    if (!chain_.empty()) {
      // Left standing, this taskbar could be found by its class name in the next round.
      DestroyWindow(chain_.front());
      chain_.clear();
    }
  }
}

TEST_F(PurgeDeadTrayIconsTest, AnEmptyToolbarGetsNoMove) {
  // Not even the corner 0,0 lies inside a toolbar of width 0, though its height is not zero.
  MakeTaskbar(std::size(kChain), 0, 6);
  PurgeDeadTrayIcons();
  EXPECT_TRUE(MouseMoves().empty());
}

}  // namespace
