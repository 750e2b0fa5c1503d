#include "hlengine/Canvas.h"

#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "hlengine/DrawEvents.h"
#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"

namespace hlengine::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// Draws what the test gives it and counts its drawings.
class ShapesCanvas final : public htmlayout::canvas {
 public:
  ShapesCanvas() : canvas(HANDLE_TIMER, "shapes-canvas") {}

  void draw(HELEMENT, htmlayout::graphics& gx, UINT width, UINT height) override {
    ++drawings;
    seenWidth = width;
    seenHeight = height;
    gx.fill_color(255, 255, 255);
    gx.line_width(0);
    gx.rectangle(0, 0, width, height);
    gx.fill_color(0, 0, 255);
    gx.circle(width * 0.5, height * 0.5, 10);
    gx.fill_color(255, 0, 0, 0);
    // The quarter from straight up to the right.
    gx.sector(width * 0.5, height * 0.5, 30, -kPi / 2, kPi / 2);
  }

  int drawings = 0;
  UINT seenWidth = 0;
  UINT seenHeight = 0;
};

// A 32-bit picture of 100 by 80 pixels, all grey, and its context.
class Picture {
 public:
  Picture() : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, kWidth, kHeight};
    HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    FillRect(dc_, &all, grey);
    DeleteObject(grey);
  }
  ~Picture() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC Context() const { return dc_; }
  // 0xRRGGBB.
  uint32_t PixelAt(int x, int y) {
    const RECT none{0, 0, 0, 0};
    // Reading through a drawing call makes the bitmap hand its pixels to the bits.
    FillRect(dc_, &none, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const unsigned char*>(bits_) + (y * kWidth + x) * 4, sizeof pixel);
    return pixel & 0xFFFFFF;
  }

  static constexpr int kWidth = 100;
  static constexpr int kHeight = 80;

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    window_.Load("<html><body><div id='first'></div><div id='second'></div></body></html>");
    for (const char16_t* selector : {u"#first", u"#second"}) {
      HTMLayoutAttachEventHandlerEx(window_.Find(selector), &htmlayout::event_handler::element_proc, &canvas_,
                                    canvas_.subscribed_to);
    }
  }
  bool Paint(const char16_t* selector, const RECT& area) {
    return SendDrawEvent(*reinterpret_cast<Element*>(window_.Find(selector)), DRAW_CONTENT, picture_.Context(), area);
  }

  EngineWindow window_;
  ShapesCanvas canvas_;
  Picture picture_;
};

// The shapes land in the element's box, in their order and colours, and nothing outside it changes; the sector
// goes clockwise from its start.
TEST_F(CanvasTest, ItDrawsTheShapesIntoTheElementsBox) {
  EXPECT_TRUE(canvas_.subscribed_to & HANDLE_DRAW);
  ASSERT_TRUE(Paint(u"#first", RECT{20, 10, 80, 70}));
  EXPECT_EQ(canvas_.seenWidth, 60u);
  EXPECT_EQ(canvas_.seenHeight, 60u);
  const struct {
    int x;
    int y;
    uint32_t colour;
  } probes[] = {
      {50, 40, 0x0000FF},  // the circle at the centre
      {62, 28, 0xFF0000},  // the sector, up and right of the centre
      {38, 28, 0xFFFFFF},  // up and left: the background only
      {62, 52, 0xFFFFFF},  // down and right
      {10, 40, 0x808080},  // outside the box
      {90, 40, 0x808080},
  };
  for (const auto& probe : probes) {
    EXPECT_EQ(picture_.PixelAt(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
  }
  const htmlayout::graphics* drawn = canvas_.last_drawing(window_.Find(u"#first"));
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->shapes().size(), 3u);
  const htmlayout::canvas_shape& sector = drawn->shapes()[2];
  EXPECT_EQ(sector.shape, htmlayout::canvas_shape::kind::sector);
  EXPECT_EQ(sector.fill, RGB(255, 0, 0));
  EXPECT_EQ(sector.line_width, 0.0);
  EXPECT_DOUBLE_EQ(sector.start, -kPi / 2);
  EXPECT_DOUBLE_EQ(sector.sweep, kPi / 2);
  EXPECT_EQ(drawn->shapes()[1].shape, htmlayout::canvas_shape::kind::circle);
  EXPECT_EQ(drawn->shapes()[1].fill, RGB(0, 0, 255));
}

// Painting again repeats the kept drawing; a dirty mark or a new size asks for a new one. Each element keeps its
// own, and a detached element's is gone.
TEST_F(CanvasTest, EachElementDrawsAnewOnlyWhenDirtyOrResized) {
  const RECT box{0, 0, 40, 40};
  Paint(u"#first", box);
  Paint(u"#first", box);
  EXPECT_EQ(canvas_.drawings, 1);
  canvas_.set_dirty(window_.Find(u"#first"));
  Paint(u"#first", box);
  EXPECT_EQ(canvas_.drawings, 2);
  Paint(u"#first", RECT{0, 0, 50, 40});
  EXPECT_EQ(canvas_.drawings, 3);
  EXPECT_EQ(canvas_.last_drawing(window_.Find(u"#second")), nullptr);
  Paint(u"#second", box);
  EXPECT_EQ(canvas_.drawings, 4);
  EXPECT_DOUBLE_EQ(canvas_.last_drawing(window_.Find(u"#first"))->shapes()[0].x2, 50.0);
  EXPECT_DOUBLE_EQ(canvas_.last_drawing(window_.Find(u"#second"))->shapes()[0].x2, 40.0);
  HTMLayoutDetachEventHandler(window_.Find(u"#second"), &htmlayout::event_handler::element_proc, &canvas_);
  EXPECT_EQ(canvas_.last_drawing(window_.Find(u"#second")), nullptr);
  EXPECT_NE(canvas_.last_drawing(window_.Find(u"#first")), nullptr);
}

}  // namespace
}  // namespace hlengine::testing
