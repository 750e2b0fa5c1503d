// The scan ring on a page of its own, on the manual clock: what it draws, read from the canvas's record after the
// window is pictured.

#include "scan/ui/ZmBehav_RoundProgress.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "pages/testing/PageTest.h"
#include "window/HeadlessBackend.h"

namespace {

using Kind = htmlayout::canvas_shape::kind;

constexpr double kPi = std::numbers::pi;
constexpr double kTick = kPi / 40;

// A shape as the ring should draw it: the kind, the fill, the radius and, for sectors, start and sweep.
struct Expected {
  Kind kind;
  COLORREF fill;
  double radius;
  double start = 0;
  double sweep = 0;
};

class ZmBehav_RoundProgressTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_RoundProgressTest() {
    auto ring = std::make_unique<ZmBehav_RoundProgress>();
    ring_ = ring.get();
    app_.LinkGlobalBehavior(std::move(ring));
    MoveWindow(owner_, 0, 0, 400, 300, TRUE);
    Show(
        "<div id='box' percent='25' infected_count='0'>"
        "<div id='big' style='behavior: ZmBehav_RoundProgress; width: 100px; height: 100px'></div></div>"
        "<div id='other' percent='60'>"
        "<div id='small' style='behavior: ZmBehav_RoundProgress; width: 60px; height: 60px'></div></div>");
    MoveWindow(window_.GetHwnd(), 0, 0, 400, 300, TRUE);
    ShowWindow(owner_, SW_SHOW);
  }
  ~ZmBehav_RoundProgressTest() override { DestroyWindow(window_.GetHwnd()); }

  // One 50 ms tick, then a picture of the window.
  void Tick() {
    clock_.Advance(ZmBehav_RoundProgress::kRingMilliseconds);
    win32::testing::DispatchPending();
    ASSERT_NE(window::Headless().Paint(owner_), nullptr);
  }
  std::vector<htmlayout::canvas_shape> Drawn(const char* selector) const {
    const htmlayout::graphics* drawn = ring_->last_drawing(Find(selector));
    return drawn != nullptr ? drawn->shapes() : std::vector<htmlayout::canvas_shape>{};
  }
  void Set(const char* selector, const char* name, const char16_t* value) const {
    htmlayout::dom::element element = Find(selector);
    element.set_attribute(name, value);
  }

  ZmBehav_RoundProgress* ring_ = nullptr;
};

TEST_F(ZmBehav_RoundProgressTest, ItDrawsTheTwelveStepsInOrder) {
  Tick();
  const double r = 100 * 0.5 - 6;
  const double a = kTick;
  const COLORREF background = RGB(242, 242, 242);
  const std::vector<Expected> expected = {
      {Kind::rectangle, background, 0},
      {Kind::circle, RGB(68, 68, 68), r},
      {Kind::circle, RGB(40, 40, 40), r - 3},
      {Kind::sector, RGB(244, 152, 46), r - 4, -kPi / 2, 25 * 2 * kPi / 100},
      {Kind::circle, RGB(40, 40, 40), r - 8},
      {Kind::circle, RGB(68, 68, 68), r - 9},
      {Kind::circle, background, r - 12},
      {Kind::circle, RGB(204, 204, 204), r - 17},
      {Kind::sector, RGB(53, 158, 185), r - 17, -a, a},
      {Kind::sector, RGB(53, 158, 185), r - 17, 0, a},
      {Kind::sector, RGB(53, 158, 185), r - 17, kPi - a, a},
      {Kind::sector, RGB(53, 158, 185), r - 17, kPi, a},
      {Kind::circle, background, r - 20},
      {Kind::circle, RGB(255, 255, 255), r - 25},
  };
  const std::vector<htmlayout::canvas_shape> drawn = Drawn("#big");
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t step = 0; step < expected.size(); ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(drawn[step].shape, expected[step].kind);
    EXPECT_EQ(drawn[step].fill, expected[step].fill);
    EXPECT_EQ(drawn[step].transparency, 0);
    EXPECT_EQ(drawn[step].line_width, 0.0);
    if (expected[step].kind == Kind::rectangle) {
      EXPECT_EQ(drawn[step].x2, 100.0);
      EXPECT_EQ(drawn[step].y2, 100.0);
      continue;
    }
    EXPECT_DOUBLE_EQ(drawn[step].x, 50.0);
    EXPECT_DOUBLE_EQ(drawn[step].y, 50.0);
    EXPECT_DOUBLE_EQ(drawn[step].radius, expected[step].radius);
    EXPECT_DOUBLE_EQ(drawn[step].start, expected[step].start);
    EXPECT_DOUBLE_EQ(drawn[step].sweep, expected[step].sweep);
  }
}

// Three detections at once become three dots over three ticks, each at the percent of its tick; the core turns red
// with the first.
TEST_F(ZmBehav_RoundProgressTest, AJumpOfDetectionsAddsOneDotPerTick) {
  Set("#box", "percent", u"10");
  Tick();
  Set("#box", "infected_count", u"3");
  const struct {
    const char16_t* percent;
    std::vector<int> marks;
  } ticks[] = {{u"20", {20}}, {u"30", {20, 30}}, {u"40", {20, 30, 40}}, {u"50", {20, 30, 40}}};
  const double r = 44;
  for (const auto& tick : ticks) {
    Set("#box", "percent", tick.percent);
    Tick();
    const std::vector<htmlayout::canvas_shape> drawn = Drawn("#big");
    ASSERT_EQ(drawn.size(), 14 + tick.marks.size());
    EXPECT_EQ(drawn[8].fill, RGB(179, 0, 0)) << "the core is red";
    for (size_t mark = 0; mark < tick.marks.size(); ++mark) {
      const htmlayout::canvas_shape& dot = drawn[14 + mark];
      const double angle = tick.marks[mark] * 2 * kPi / 100 - kPi / 2;
      EXPECT_EQ(dot.shape, Kind::circle);
      EXPECT_EQ(dot.fill, RGB(255, 255, 255));
      EXPECT_DOUBLE_EQ(dot.radius, 3.0);
      EXPECT_NEAR(dot.x, 50 + (r - 6) * std::cos(angle), 1e-9);
      EXPECT_NEAR(dot.y, 50 + (r - 6) * std::sin(angle), 1e-9);
    }
  }
}

// Each ring keeps the radius of its own size and its own sweep: a paused one stands still while its percent still
// shows, and the other goes on.
TEST_F(ZmBehav_RoundProgressTest, TwoRingsKeepTheirOwnRadiusAndSweep) {
  Tick();
  Set("#other", "paused", u"");
  Set("#other", "percent", u"70");
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
  }
  const std::vector<htmlayout::canvas_shape> big = Drawn("#big");
  const std::vector<htmlayout::canvas_shape> small = Drawn("#small");
  ASSERT_EQ(big.size(), 14u);
  ASSERT_EQ(small.size(), 14u);
  EXPECT_DOUBLE_EQ(big[1].radius, 44.0);
  EXPECT_DOUBLE_EQ(small[1].radius, 24.0);
  EXPECT_NEAR(big[9].sweep, 4 * kTick, 1e-12);
  EXPECT_NEAR(small[9].sweep, kTick, 1e-12) << "paused after its first tick";
  EXPECT_DOUBLE_EQ(small[3].sweep, 70 * 2 * kPi / 100);
}

// The sweep grows to a quarter turn, then shrinks back to nothing, and grows again.
TEST_F(ZmBehav_RoundProgressTest, TheSweepSwingsBetweenNothingAndAQuarterTurn) {
  std::vector<double> sweeps;
  for (int tick = 0; tick < 45; ++tick) {
    Tick();
    sweeps.push_back(Drawn("#big")[9].sweep);
  }
  const auto top = std::max_element(sweeps.begin(), sweeps.end());
  EXPECT_NEAR(*top, kPi / 2, 1e-9);
  ASSERT_NE(top + 1, sweeps.end());
  EXPECT_NEAR(*(top + 1), *top - kTick, 1e-9) << "it shrinks after the top";
  const auto bottom = std::min_element(top, sweeps.end());
  EXPECT_NEAR(*bottom, 0.0, 1e-9);
  ASSERT_NE(bottom + 1, sweeps.end());
  EXPECT_NEAR(*(bottom + 1), kTick, 1e-9) << "and grows again from nothing";
}

}  // namespace
