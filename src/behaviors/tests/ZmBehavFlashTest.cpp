/*
 * Checks that the movie element's behaviour fits the player window to the element when a size
 * event arrives. The element carries the address of the player's CWnd as decimal text in its p
 * attribute. Resize changes the width, updates the layout and calls handle_size, after which the
 * tests compare the player's rectangle with the content box.
 */
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "behaviors/flash/ZmBehav_Flash.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "mfc/CWnd.h"

namespace behaviors::testing {
namespace {

// A page with one movie element that carries a player window in "p" unless told otherwise.
class ZmBehavFlashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One pixel at the origin, so a player that was never moved is recognised by the rectangle 0,
    // 0, 1, 1.
    player_.CreateEx(0, nullptr, u"player", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, host_.Hwnd(), nullptr);
  }
  void TearDown() override { player_.DestroyWindow(); }

  void Load(const std::string& attributes, const std::string& size) {
    host_.Load("<html><body><div style='height: 10px'></div><div id='movie' style='behavior: ZmBehav_Flash; " + size +
               "' " + attributes + "></div></body></html>");
  }

  void CarryPlayer() {
    const std::u16string address = crt::FormatW(u"%I64u", reinterpret_cast<uintptr_t>(&player_));
    htmlayout::dom::element(Movie()).set_attribute("p", address.c_str());
  }

  HELEMENT Movie() const { return host_.Find(u"#movie"); }

  RECT ContentBox() const {
    RECT box{};
    HTMLayoutGetElementLocation(Movie(), &box, VIEW_RELATIVE | CONTENT_BOX);
    return box;
  }

  CRect PlayerRect() const {
    CRect rect;
    player_.GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates; they are converted to the host's client area to be
    // comparable with ContentBox.
    CWnd::FromHandle(host_.Hwnd())->ScreenToClient(&rect);
    return rect;
  }

  void Resize(const char16_t* width) {
    htmlayout::dom::element(Movie()).set_style_attribute("width", width);
    // The layout must be current before handle_size runs, or the content box would still have the
    // old width.
    htmlayout::dom::element(Movie()).update(true);
    ZmBehav_Flash& behaviour = behaviour_;
    behaviour.handle_size(Movie());
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  ZmBehav_Flash behaviour_;
  BehaviorTestHost host_;
  CWnd player_;
};

TEST_F(ZmBehavFlashTest, ASizeEventMovesThePlayerToTheContentBox) {
  // The padding sets the content box apart from the border box, so fitting the player to the wrong
  // one would show.
  Load("", "width: 120px; height: 40px; padding: 3px");
  CarryPlayer();
  Resize(u"150px");
  const RECT box = ContentBox();
  ASSERT_EQ(box.right - box.left, 150);
  EXPECT_EQ(PlayerRect(), CRect(box));
}

TEST_F(ZmBehavFlashTest, LockResizeKeepsThePlayerWhereItIs) {
  Load("lock_resize", "width: 120px; height: 40px");
  CarryPlayer();
  Resize(u"150px");
  EXPECT_EQ(PlayerRect(), CRect(0, 0, 1, 1));
}

TEST_F(ZmBehavFlashTest, AnElementWithoutAWindowIsIgnored) {
  Load("", "width: 120px; height: 40px");
  Resize(u"150px");
  EXPECT_EQ(PlayerRect(), CRect(0, 0, 1, 1));
  // Now p points to a CWnd that exists but has no window; the size event only has to return.
  player_.DestroyWindow();
  CarryPlayer();
  Resize(u"160px");
}

}  // namespace
}  // namespace behaviors::testing
