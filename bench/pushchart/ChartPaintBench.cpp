// One paint of the statistics page's traffic chart (560 by 180 pixels, drawn at twice the size and shrunk)
// after a day of samples, one a minute, on both of its series; against the same grid, fills and lines drawn
// straight with cairo on a new surface of twice the size and shrunk with cairo's filter, without the texts.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "RatioReporter.h"
#include "behaviors/pushchart/CKdwPushChart.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 180;
constexpr int kScale = 2;
constexpr int kSamplesADay = 24 * 60;
constexpr int kStep = 5;
constexpr int kGridSpacing = 42;

struct Series {
  COLORREF colour;
  int width;
  bool filled;
};

// The firewall's two series as the statistics page adds them.
constexpr std::array<Series, 2> kSeries{Series{0x00FF66, 1, true}, Series{0xFF6600, 2, false}};

// A day of traffic: a slow swell with a quicker ripple, never below zero.
int64_t Sample(int minute, int series) {
  const double swell = std::sin(minute / 240.0 + series) * 4000.0 + 5000.0;
  const double ripple = std::sin(minute / 7.0 * (series + 1)) * 1500.0;
  return static_cast<int64_t>(swell + ripple);
}

// The chart as the HTML windows set it for pages, in a window of its own.
class ChartWindow {
 public:
  ChartWindow() {
    host_.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    chart_.Create(nullptr, nullptr, 0x56000000, CRect(0, 0, 1, 1), &host_, 10000);
    chart_.textColour = RGB(49, 58, 66);
    chart_.gridSpacing = kGridSpacing;
    chart_.grid = true;
    chart_.UpdateAxisLabels();
    chart_.CreatePens();
    chart_.MoveWindow(0, 0, kWidth, kHeight);
    for (size_t line = 0; line < kSeries.size(); ++line) {
      chart_.AddLine(static_cast<int>(line), kSeries[line].colour, kSeries[line].width, kSeries[line].filled, 0,
                     line == 0 ? u"Incoming" : u"Outgoing");
    }
    chart_.step = kStep;
    for (int minute = 0; minute < kSamplesADay; ++minute) {
      for (size_t line = 0; line < kSeries.size(); ++line) {
        chart_.AddValue(Sample(minute, static_cast<int>(line)), static_cast<int>(line));
      }
    }
  }
  ~ChartWindow() {
    chart_.DestroyWindow();
    host_.DestroyWindow();
    win32::testing::DiscardPending();
  }
  ChartWindow(const ChartWindow&) = delete;
  ChartWindow& operator=(const ChartWindow&) = delete;

  void Paint() {
    chart_.Invalidate(TRUE);
    chart_.UpdateWindow();
  }

 private:
  CWnd host_;
  CKdwPushChart chart_;
};

void ChartPaint(benchmark::State& state) {
  ChartWindow window;
  for (auto _ : state) {
    window.Paint();
  }
}

void SetColour(cairo_t* cairo, COLORREF colour) {
  cairo_set_source_rgb(cairo, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

// What the chart draws for the same samples: the dotted grid, the area below the first series and both
// series' lines, each at twice the size, then the picture shrunk to the window's size.
void DrawStraight(cairo_surface_t* large, cairo_surface_t* small, const std::vector<std::vector<int64_t>>& values) {
  const int width = kWidth * kScale;
  const int height = kHeight * kScale;
  const int left = 40 * kScale;
  cairo_t* cairo = cairo_create(large);
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  const std::array<double, 2> dots{1.0, 6.0};
  cairo_set_dash(cairo, dots.data(), static_cast<int>(dots.size()), 0);
  cairo_set_line_width(cairo, 1);
  SetColour(cairo, RGB(200, 200, 200));
  for (int y = height - 1; y >= 0; y -= kGridSpacing * kScale) {
    cairo_move_to(cairo, left, y + 0.5);
    cairo_line_to(cairo, width, y + 0.5);
  }
  for (int x = left + kGridSpacing * kScale; x < width; x += kGridSpacing * kScale) {
    cairo_move_to(cairo, x + 0.5, 0);
    cairo_line_to(cairo, x + 0.5, height);
  }
  cairo_stroke(cairo);
  cairo_set_dash(cairo, nullptr, 0, 0);
  const size_t shown = static_cast<size_t>((width - left) / (kStep * kScale));
  const auto y = [height](int64_t value) { return height - static_cast<double>(value) * height / 10000.0; };
  for (size_t line = 0; line < values.size(); ++line) {
    const std::vector<int64_t>& samples = values[line];
    const size_t start = samples.size() - shown;
    if (kSeries[line].filled) {
      SetColour(cairo, CKdwPushChart::FillColourFor(kSeries[line].colour, RGB(255, 255, 255)));
      cairo_move_to(cairo, left, height);
      for (size_t index = 0; index < shown; ++index) {
        cairo_line_to(cairo, left + static_cast<double>(index * kStep * kScale), y(samples[start + index]));
      }
      cairo_line_to(cairo, left + static_cast<double>((shown - 1) * kStep * kScale), height);
      cairo_fill(cairo);
    }
    SetColour(cairo, kSeries[line].colour);
    cairo_set_line_width(cairo, kSeries[line].width * kScale);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    for (size_t index = 0; index < shown; ++index) {
      cairo_line_to(cairo, left + static_cast<double>(index * kStep * kScale), y(samples[start + index]));
    }
    cairo_stroke(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(large);
  cairo_t* shrink = cairo_create(small);
  cairo_scale(shrink, 1.0 / kScale, 1.0 / kScale);
  cairo_set_source_surface(shrink, large, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(shrink), CAIRO_FILTER_GOOD);
  cairo_paint(shrink);
  cairo_destroy(shrink);
  cairo_surface_flush(small);
}

void CairoReference(benchmark::State& state) {
  std::vector<std::vector<int64_t>> values(kSeries.size());
  for (int minute = 0; minute < kSamplesADay; ++minute) {
    for (size_t line = 0; line < kSeries.size(); ++line) {
      values[line].push_back(Sample(minute, static_cast<int>(line)));
    }
  }
  cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  for (auto _ : state) {
    // A surface of its own each time, as the chart's paint makes its back buffer.
    cairo_surface_t* large = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth * kScale, kHeight * kScale);
    DrawStraight(large, small, values);
    cairo_surface_destroy(large);
  }
  cairo_surface_destroy(small);
}

BENCHMARK(ChartPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CairoReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("ChartPaint", "CairoReference")) {
    std::printf("chart paint / the same lines drawn straight with cairo: %.2f\n", *ratio);
  }
  benchmark::Shutdown();
  return 0;
}
