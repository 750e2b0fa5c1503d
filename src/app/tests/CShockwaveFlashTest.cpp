#include "app/CShockwaveFlash.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "com/ComInit.h"
#include "com/ScriptableTestControl.h"
#include "mfc/AfxOle.h"

namespace {

class ShockwaveFlashTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxOleInit());
    AfxEnableControlContainer();
    ASSERT_TRUE(host_.CreateEx(0, nullptr, u"Host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    host_.DestroyWindow();
    CoUninitialize();
  }

  CWnd host_;
};

TEST_F(ShockwaveFlashTest, AnUnregisteredPlayerIsNotCreated) {
  auto* player = new CShockwaveFlash;
  EXPECT_FALSE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  EXPECT_EQ(player->m_hWnd, nullptr);
  delete player;
}

TEST_F(ShockwaveFlashTest, APlayerThatCannotTellItsVersionIsNotCreated) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId);
  control.FailMember(0x84, u"broken");
  auto* player = new CShockwaveFlash;
  EXPECT_FALSE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  EXPECT_EQ(control.Invocations(), (std::vector<std::string>{"0x84 method ()"}));
  EXPECT_FALSE(IsWindow(control.Window()));
  delete player;
}

TEST_F(ShockwaveFlashTest, APlayerKeepsRightClicksAwayUntilItsWindowGoes) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId);
  control.SetResult(0x84, com::Variant(0x0A0000));
  auto* player = new CShockwaveFlash;
  ASSERT_TRUE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  const HWND window = player->m_hWnd;
  EXPECT_EQ(control.Invocations(), (std::vector<std::string>{"0x84 method ()"}));
  EXPECT_TRUE(CShockwaveFlash::IsSubclassed(window));
  const auto subclassed = GetWindowLongPtrW(window, GWLP_WNDPROC);

  SendMessageW(window, WM_RBUTTONDOWN, 0, 0);
  SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
  const std::vector<UINT> messages = control.WindowMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_RBUTTONDOWN), 0);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_LBUTTONDOWN), 1);

  // The procedure put back at WM_DESTROY is the one the window had before the player's.
  SendMessageW(window, WM_DESTROY, 0, 0);
  EXPECT_FALSE(CShockwaveFlash::IsSubclassed(window));
  EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), subclassed);
  player->DestroyWindow();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ShockwaveFlashTest, TheMembersReachThePlayerByTheirIds) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId);
  control.SetResult(0x84, com::Variant(0x0B0000));
  auto* player = new CShockwaveFlash;
  ASSERT_TRUE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  EXPECT_EQ(player->FlashVersion(), 0x0B0000);
  player->SetBackgroundColor(u"#FFFFFF");
  player->SetVariable(u"path", u"C:\\flash\\");
  player->SetMovie(u"C:\\flash\\movie.swf");
  player->Play();
  EXPECT_EQ(control.Invocations(),
            (std::vector<std::string>{"0x84 method ()", "0x84 method ()", "0x8C put (\"#FFFFFF\")",
                                      "0x97 method (\"path\", \"C:\\flash\\\")", "0x66 put (\"C:\\flash\\movie.swf\")",
                                      "0x70 method ()"}));
  player->DestroyWindow();
}

}  // namespace
