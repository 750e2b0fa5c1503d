// What the default window procedure does for a window that handles nothing itself: it keeps the icons it is
// given, turns a press on its caption into a move through the window system's mover, and minimises, restores
// and closes on the system commands.

#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/WindowMoves.h"

namespace {

using win32test::CreateTestWindow;

std::optional<LRESULT> Ignore(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }

HICON FakeIcon(uintptr_t value) { return reinterpret_cast<HICON>(value); }

TEST(DefaultIcons, EachSizeKeepsItsIconAndSettingAnswersThePreviousOne) {
  HWND window = CreateTestWindow(Ignore, nullptr, WS_POPUP);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FakeIcon(0x10))), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FakeIcon(0x20))), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FakeIcon(0x30))), 0x10);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0x30);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0x20);
  DestroyWindow(window);
}

struct Move {
  HWND window;
  POINT at;
};

TEST(DefaultCaption, APressOnTheCaptionIsAMoveFromThePointersPlace) {
  std::vector<Move> moves;
  win32::SetWindowMover([&](HWND window, POINT at) { moves.push_back({window, at}); });
  HWND window = CreateTestWindow(Ignore, nullptr, WS_POPUP);
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(300, 40));
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(310, 50));
  win32::SetWindowMover(nullptr);
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(320, 60));
  ASSERT_EQ(moves.size(), 1u) << "only the caption moves, and only while a mover is installed";
  EXPECT_EQ(moves[0].window, window);
  EXPECT_EQ(moves[0].at.x, 300);
  EXPECT_EQ(moves[0].at.y, 40);
  DestroyWindow(window);
}

TEST(DefaultSystemCommands, MinimiseRestoreAndClose) {
  HWND window = CreateTestWindow(Ignore, nullptr, WS_POPUP | WS_VISIBLE);
  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(window));
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
