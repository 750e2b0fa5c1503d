/*
 * Checks the push chart from its plain calculations up to the pixels it paints. Table tests call
 * the static number and colour functions directly, the series tests use a chart that has no
 * window, and the painting tests put the chart in a host window. Those last ones set the public
 * fields, add samples, force a painting, and then read the scale, the labels or single pixels from
 * a copy of the window's picture. Scale, grid and legend have to be set before the painting that
 * is examined, and a bar is also drawn straight into a bitmap without a window.
 */
#include "behaviors/pushchart/CKdwPushChart.h"

#include <cstring>
#include <limits>
#include <string>

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gdi/WindowPictures.h"
#include "win32/testing/MessagePump.h"

namespace {

using testing::ElementsAre;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// ---- Axis numbers and the vertical scale.

struct LabelCase {
  int64_t value;
  const char16_t* text;
};

class AxisValueTest : public testing::TestWithParam<LabelCase> {};

// The remainder is dropped, not rounded: 1500 holds one whole thousand and gives 1K, and
// 3999999999 stays at 3G although it is almost four.
TEST_P(AxisValueTest, IsShortenedToTheLargestWholeUnit) {
  EXPECT_EQ(CKdwPushChart::FormatAxisValue(GetParam().value, false), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisValueTest,
                         testing::Values(LabelCase{0, u"0"}, LabelCase{999, u"999"}, LabelCase{1500, u"1K"},
                                         LabelCase{2500000, u"2M"}, LabelCase{1000000, u"1M"},
                                         LabelCase{1000000000, u"1G"}, LabelCase{3999999999, u"3G"}));

TEST(AxisValueTest, UnsignedFormsTheSameUnits) { EXPECT_EQ(CKdwPushChart::FormatAxisValue(2500, true), u"2K"); }

struct ScaleCase {
  int64_t largest;
  int max;
};

class ScaleTest : public testing::TestWithParam<ScaleCase> {};

// The step count goes to the next even number above the whole steps in the sample. For 45 the
// power is 10 and holds 4 steps, so the top is 6 steps, 60; 37 holds 3 and gives 40. An exact 200
// also moves up, from 2 steps to 4, so it ends at 400. For 5000000000 six steps would not fit an
// int, hence the limit.
TEST_P(ScaleTest, IsAnEvenNumberOfStepsOfThePowerOfTen) {
  EXPECT_EQ(CKdwPushChart::ScaleMaxFor(GetParam().largest), GetParam().max) << GetParam().largest;
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleTest,
                         testing::Values(ScaleCase{0, 10}, ScaleCase{9, 10}, ScaleCase{37, 40}, ScaleCase{45, 60},
                                         ScaleCase{150, 200}, ScaleCase{200, 400}, ScaleCase{1999999, 2000000},
                                         ScaleCase{5000000000, std::numeric_limits<int>::max()}));

// ---- Colours.

struct TopCase {
  COLORREF colour;
  COLORREF top;
};

class BarTopTest : public testing::TestWithParam<TopCase> {};

// The result depends just on which quarter of 0 to 255 a component lies in: 0 to 63 gives 208, 64
// to 127 gives 224, 128 to 191 gives 240, and the last quarter is held at 255. The cases sit on
// both sides of each border, such as 63 and 64.
TEST_P(BarTopTest, LightensEachComponentByItsQuarter) {
  EXPECT_EQ(CKdwPushChart::BarTopColourFor(GetParam().colour), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Table, BarTopTest,
                         testing::Values(TopCase{RGB(0, 63, 64), RGB(208, 208, 224)},
                                         TopCase{RGB(127, 128, 191), RGB(224, 240, 240)},
                                         TopCase{RGB(192, 255, 10), RGB(255, 255, 208)}));

// Black skips the turn of the luminance, so this pins the darkening alone: 255 becomes 58 and 130
// becomes 30, a little under a quarter.
TEST(FillColourTest, IsTheDarkerColourOnBlack) {
  EXPECT_EQ(CKdwPushChart::FillColourFor(RGB(0, 255, 130), 0), RGB(0, 58, 30));
}

TEST(FillColourTest, TakesTheLuminanceAwayFromTheBackgroundOnWhite) {
  WORD hue = 0;
  WORD luminance = 0;
  WORD saturation = 0;
  // These functions count luminance from 0 to 240, so white is 240 and the turned value is 240
  // minus that of the dark green. With 58 as its largest component the green has about 27, which
  // turns into about 213.
  ColorRGBToHLS(RGB(0, 58, 0), &hue, &luminance, &saturation);
  const COLORREF expected = ColorHLSToRGB(hue, static_cast<WORD>(240 - luminance), saturation);
  EXPECT_EQ(CKdwPushChart::FillColourFor(RGB(0, 255, 0), kWhite), expected);
  // Light, since the dark green is far from white.
  EXPECT_GT(GetGValue(expected), 200);
}

// ---- Series and values.

class SeriesTest : public testing::Test {
 protected:
  CKdwPushChart chart_;
};

// A sample is stored as the value, raised to the minimum if lower, less the minimum plus the
// offset. Here 2 counts as 5 and is stored as 5 - 5 + 3 = 3, while 9 is stored as 9 - 5 + 3 = 7.
TEST_F(SeriesTest, AValueBelowTheMinimumCountsAsTheMinimum) {
  chart_.min = 5;
  chart_.offset = 3;
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  EXPECT_TRUE(chart_.AddValue(2, 1));
  EXPECT_TRUE(chart_.AddValue(9, 1));
  EXPECT_THAT(chart_.lines[0]->values, ElementsAre(3, 7));
}

TEST_F(SeriesTest, AnUnknownIdIsRefused) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  EXPECT_FALSE(chart_.AddValue(4, 2));
  EXPECT_TRUE(chart_.lines[0]->values.empty());
}

TEST_F(SeriesTest, TheSixHundredAndSecondSampleDropsTheOldest) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  // The values 0 to 600 make 601 samples, which is kMaxKeptSamples plus the one just added, so
  // nothing has been dropped yet. The next value pushes out the 0 at the front and the size stays
  // the same.
  for (int value = 0; value < 601; ++value) {
    chart_.AddValue(value, 1);
  }
  ASSERT_EQ(chart_.lines[0]->values.size(), 601U);
  EXPECT_EQ(chart_.lines[0]->values.front(), 0);
  chart_.AddValue(601, 1);
  EXPECT_EQ(chart_.lines[0]->values.size(), 601U);
  EXPECT_EQ(chart_.lines[0]->values.front(), 1);
  EXPECT_EQ(chart_.lines[0]->values.back(), 601);
}

TEST_F(SeriesTest, DuplicateIdsFeedTheNewestSeries) {
  chart_.AddLine(7, RGB(0, 0, 255), 1, false, 0, u"old");
  chart_.AddLine(7, RGB(255, 0, 0), 1, false, 0, u"new");
  chart_.AddValue(4, 7);
  EXPECT_TRUE(chart_.lines[0]->values.empty());
  EXPECT_THAT(chart_.lines[1]->values, ElementsAre(4));
}

TEST_F(SeriesTest, ANewSeriesHasTheGivenLookAndAScaledPen) {
  chart_.AddLine(3, RGB(1, 2, 3), 2, true, 0, u"out");
  const PushGraphLine& line = *chart_.lines[0];
  EXPECT_EQ(line.id, 3);
  EXPECT_EQ(line.colour, RGB(1, 2, 3));
  EXPECT_EQ(line.width, 2);
  EXPECT_TRUE(line.fill);
  EXPECT_FALSE(line.bars);
  EXPECT_EQ(line.name, u"out");
  LOGPEN pen{};
  ASSERT_NE(GetObjectW(line.pen, sizeof pen, &pen), 0);
  // The pen is made for the enlarged drawing: width 2 times the default scale of 2 is 4, while the
  // line's own width field keeps the 2 it was given.
  EXPECT_EQ(pen.lopnWidth.x, 4);
  // CreatePens has not been called here, so adding a series is enough to give the chart its font.
  EXPECT_NE(chart_.font.GetSafeHandle(), nullptr);
}

TEST_F(SeriesTest, SetLineNameChangesOnlyAnExistingSeriesWithText) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  // With one series the valid index is 0, so index 1 must be ignored, as must a null text for a
  // series that exists.
  chart_.SetLineName(1, u"past the end");
  chart_.SetLineName(0, nullptr);
  EXPECT_EQ(chart_.lines[0]->name, u"in");
  chart_.SetLineName(0, u"received");
  EXPECT_EQ(chart_.lines[0]->name, u"received");
}

TEST_F(SeriesTest, TheMiddleLabelNeedsRoomBetweenMinAndMax) {
  chart_.min = 0;
  chart_.max = 2000000;
  chart_.UpdateAxisLabels();
  EXPECT_EQ(chart_.maxLabel, u"2M");
  EXPECT_EQ(chart_.middleLabel, u"1M");
  // No whole number lies between 9 and 10, so the middle label is emptied and does not repeat one
  // of its neighbours.
  chart_.min = 9;
  chart_.max = 10;
  chart_.UpdateAxisLabels();
  EXPECT_EQ(chart_.middleLabel, u"");
}

// ---- Painting.

// The chart's drawing operations, open to the tests.
class OpenChart : public CKdwPushChart {
 public:
  using CKdwPushChart::DrawLine;
};

// A chart of 200 by 100 pixels in a host window, set up as the HTML windows set it for pages.
class PaintTest : public testing::Test {
 protected:
  void SetUp() override {
    host_.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    chart_.Create(nullptr, nullptr, 0x56000000, CRect(0, 0, 1, 1), &host_, 10000);
    chart_.textColour = RGB(49, 58, 66);
    chart_.gridSpacing = 42;
    chart_.step = 10;
    chart_.grid = true;
    chart_.UpdateAxisLabels();
    chart_.CreatePens();
    chart_.MoveWindow(0, 0, 200, 100);
  }

  // The chart's window goes before its parent. deleteWithWindow is left false in these tests, so
  // the chart object outlives its window and remains the fixture's to destroy. Pending messages
  // are dropped last, after both windows have stopped posting.
  void TearDown() override {
    chart_.DestroyWindow();
    host_.DestroyWindow();
    win32::testing::DiscardPending();
  }

  void Paint() {
    // UpdateWindow sends WM_PAINT just when some area is invalid, so the whole client area is
    // invalidated first; otherwise a second call could paint nothing.
    chart_.Invalidate(TRUE);
    chart_.UpdateWindow();
    win32::testing::DispatchPending();
  }

  // The chart's last painting.
  class Picture {
   public:
    explicit Picture(HWND window) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100)) {
      cairo_t* cairo = cairo_create(surface_);
      gdi::ComposeWindowPicture(cairo, window);
      cairo_destroy(cairo);
      // Cairo requires a flush before the surface's memory is read directly, as Pixel does.
      cairo_surface_flush(surface_);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    // The surface is held by a raw pointer that the destructor releases, so a copy would release
    // it twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    COLORREF Pixel(int x, int y) const {
      // Rows are found by the surface's stride, which may be larger than four bytes per column.
      // Coordinates are not checked: x must stay below 200 and y below 100.
      const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
      uint32_t argb = 0;
      std::memcpy(&argb, row + 4 * x, sizeof argb);
      // Cairo keeps red in the higher bits and blue in the lowest, while a COLORREF has red
      // lowest, so the components are taken apart and put together again. Alpha is dropped.
      return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // Columns of row y that are not the background.
    int MarkedIn(int y, int from, int to) const {
      int marked = 0;
      for (int x = from; x < to; ++x) {
        marked += Pixel(x, y) != kWhite ? 1 : 0;
      }
      return marked;
    }
    // The first column of row y, from the left, that is not the background; -1 for none.
    int FirstMarked(int y) const {
      for (int x = 0; x < 200; ++x) {
        if (Pixel(x, y) != kWhite) {
          return x;
        }
      }
      return -1;
    }

   private:
    cairo_surface_t* surface_;
  };

  CWnd host_;
  OpenChart chart_;
};

TEST_F(PaintTest, SmallSamplesGiveTheScaleZeroToTen) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  // Starting from 1000 shows that painting also brings the scale down: the largest sample is 9, so
  // the top becomes 10 and all three labels follow.
  chart_.max = 1000;
  for (int value : {3, 9, 1}) {
    chart_.AddValue(value, 1);
  }
  Paint();
  EXPECT_EQ(chart_.max, 10);
  EXPECT_EQ(chart_.maxLabel, u"10");
  EXPECT_EQ(chart_.minLabel, u"0");
  EXPECT_EQ(chart_.middleLabel, u"5");
}

TEST_F(PaintTest, TheLargestSampleShownDecidesTheScale) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  chart_.AddValue(1500000, 1);
  // The newer sample is small, but the older one is still on view, so 1500000 decides: one whole
  // million goes up to two.
  chart_.AddValue(10, 1);
  Paint();
  EXPECT_EQ(chart_.max, 2000000);
  EXPECT_EQ(chart_.maxLabel, u"2M");
}

TEST_F(PaintTest, ALaterSeriesIsPaddedWithItsLastSampleOrTheMinimum) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  for (int value : {1, 2, 3}) {
    chart_.AddValue(value, 1);
  }
  chart_.AddLine(2, RGB(255, 0, 0), 1, false, 0, u"out");
  chart_.AddValue(7, 2);
  chart_.AddLine(3, RGB(0, 255, 0), 1, false, 0, u"empty");
  // Adding values leaves the series at their own lengths; they are brought to the length of the
  // longest when the chart is painted. The second repeats its 7, and the empty one is filled with
  // the minimum, 0.
  EXPECT_THAT(chart_.lines[1]->values, ElementsAre(7));
  Paint();
  EXPECT_THAT(chart_.lines[1]->values, ElementsAre(7, 7, 7));
  EXPECT_THAT(chart_.lines[2]->values, ElementsAre(0, 0, 0));
}

TEST_F(PaintTest, WithoutSeriesOnlyTheMessageIsDrawnCentred) {
  chart_.SetMessage(u"No data");
  Paint();
  const Picture picture(chart_);
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < 100; ++y) {
    if (picture.MarkedIn(y, 0, 200) > 0) {
      top = top < 0 ? y : top;
      bottom = y;
    }
  }
  ASSERT_GE(top, 0);
  // The window is 100 pixels high, so text centred in it must keep clear of the top and bottom
  // thirds.
  EXPECT_GT(top, 30);
  EXPECT_LT(bottom, 70);
  EXPECT_EQ(picture.MarkedIn(99, 0, 200), 0);
}

TEST_F(PaintTest, AMessageReplacesTheSeriesUntilTheNextValue) {
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  chart_.AddValue(5, 1);
  chart_.AddValue(5, 1);
  chart_.SetMessage(u"Stopped");
  EXPECT_FALSE(chart_.showLines);
  {
    const Picture picture(chart_);
    // Row 5 is far above the centred message, and samples of 5 on a scale to 10 run at half
    // height. Marks in this row therefore come from the chart's other parts, which have to vanish
    // along with the series.
    EXPECT_EQ(picture.MarkedIn(5, 0, 200), 0);
  }
  chart_.AddValue(5, 1);
  EXPECT_TRUE(chart_.showLines);
  Paint();
  const Picture picture(chart_);
  EXPECT_GT(picture.MarkedIn(5, 0, 200), 0);
}

TEST_F(PaintTest, TheAxisLineIsShrunkToHalfItsStrength) {
  // Without legend and grid, and with a sample of 0 lying at the bottom, the first mark in row 40
  // is the vertical axis.
  chart_.legend = false;
  chart_.grid = false;
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  chart_.AddValue(0, 1);
  Paint();
  const Picture picture(chart_);
  // One black device pixel of the double-size drawing shares a window pixel with one of background.
  const int axis = picture.FirstMarked(40);
  ASSERT_GE(axis, 0);
  EXPECT_EQ(picture.Pixel(axis, 40), RGB(128, 128, 128)) << axis;
}

TEST_F(PaintTest, AtScaleOneTheAxisIsBlack) {
  chart_.legend = false;
  chart_.grid = false;
  // The scale is set before AddLine because the series' pen gets its scaled width there. At scale
  // 1 nothing is shrunk, so no pixel is a mixture.
  chart_.scale = 1;
  chart_.AddLine(1, RGB(0, 0, 255), 1, false, 0, u"in");
  chart_.AddValue(0, 1);
  Paint();
  const Picture picture(chart_);
  const int axis = picture.FirstMarked(40);
  ASSERT_GE(axis, 0);
  EXPECT_EQ(picture.Pixel(axis, 40), RGB(0, 0, 0));
}

TEST_F(PaintTest, AFilledLineOnWhiteFillsWithTheTurnedColour) {
  chart_.legend = false;
  chart_.grid = false;
  chart_.scale = 1;
  chart_.AddLine(1, RGB(0, 255, 0), 1, true, 0, u"in");
  // Thirty samples ten pixels apart need 290 pixels, more than the window's 200, so the line and
  // its fill reach across column 150.
  for (int sample = 0; sample < 30; ++sample) {
    chart_.AddValue(5, 1);
  }
  Paint();
  const Picture picture(chart_);
  // Samples of 5 on the scale 0 to 10 put the line across the middle, at y 50.
  EXPECT_EQ(picture.Pixel(150, 50), RGB(0, 255, 0));
  EXPECT_EQ(picture.Pixel(150, 80), CKdwPushChart::FillColourFor(RGB(0, 255, 0), kWhite));
  EXPECT_EQ(picture.Pixel(150, 20), kWhite);
}

TEST_F(PaintTest, AnUnfilledSeriesIsOneUnbrokenLineThroughItsSamples) {
  chart_.legend = false;
  chart_.grid = false;
  chart_.scale = 1;
  constexpr COLORREF kBlue = RGB(0, 0, 255);
  chart_.AddLine(1, kBlue, 1, false, 0, u"in");
  for (int sample = 0; sample < 30; ++sample) {
    chart_.AddValue(sample % 2 == 0 ? 2 : 8, 1);
  }
  Paint();
  const Picture picture(chart_);
  const int axis = picture.FirstMarked(40);
  ASSERT_GE(axis, 0);
  // Samples of 2 and 8 on the scale 0 to 10 lie at y 80 and 20, ten pixels apart.
  EXPECT_GT(picture.MarkedIn(80, axis + 1, 200), 5);
  EXPECT_GT(picture.MarkedIn(20, axis + 1, 200), 5);
  // A zigzag between the two heights must put pure blue in each column; a gap between two samples
  // would leave one without any.
  for (int x = axis + 1; x < 150; ++x) {
    int ink = 0;
    for (int y = 0; y < 100; ++y) {
      ink += picture.Pixel(x, y) == kBlue ? 1 : 0;
    }
    EXPECT_GT(ink, 0) << "column " << x;
  }
}

TEST(BarTest, HasAGradientFromTheTopColourAndALightAndDarkFrame) {
  OpenChart chart;
  chart.scale = 1;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  // A new memory DC holds a monochrome bitmap of one pixel, so a 32-bit one is needed to read
  // colours back.
  bitmap.CreateBitmap(40, 40, 1, 32, nullptr);
  CBitmap* previous = dc.SelectObject(&bitmap);
  PushGraphLine line;
  line.colour = RGB(100, 0, 200);
  chart.DrawLine(dc, CRect(5, 5, 15, 35), line);
  EXPECT_EQ(dc.GetPixel(5, 20), RGB(150, 0, 250)) << "left edge";
  EXPECT_EQ(dc.GetPixel(10, 5), RGB(150, 0, 250)) << "top edge";
  // The rectangle's right and bottom are exclusive, so the bar's last column is 14 and its last
  // row 34. The dark edges take 50 from 100 and 200, the light ones add 50, and the 0 stays 0 in
  // both.
  EXPECT_EQ(dc.GetPixel(14, 20), RGB(50, 0, 150)) << "right edge";
  EXPECT_EQ(dc.GetPixel(10, 34), RGB(50, 0, 150)) << "bottom edge";
  const COLORREF nearTop = dc.GetPixel(10, 6);
  EXPECT_GT(GetGValue(nearTop), 180) << "the gradient starts at the top colour 224, 208, 255";
  const COLORREF nearBottom = dc.GetPixel(10, 33);
  EXPECT_LT(GetGValue(nearBottom), 20);
  // A bitmap must not be deleted while selected into a DC, and it is destroyed before the DC here,
  // so the old one goes back first.
  dc.SelectObject(previous);
}

}  // namespace
