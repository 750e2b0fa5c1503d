// The costs of the window pictures a start makes for its first screenshot: a new picture of the main window's
// size painted whole (the page's picture, the window's), with its pages made one fault at a time as the painting
// reaches them and all in one call beforehand; and composing the picture of a window that began and ended its
// paint without drawing, beside blending a transparent picture of its size, which is what that cost before.

#include <cstdio>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "RatioReporter.h"
#include "gdi/Gdi.h"
#include "gdi/ImageSurfaces.h"
#include "gdi/WindowPictures.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 504;

void PaintedWhole(benchmark::State& state, gdi::SurfacePages pages) {
  for (auto _ : state) {
    cairo_surface_t* picture = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, kWidth, kHeight, pages);
    cairo_t* cairo = cairo_create(picture);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(picture);
  }
}

void PicturePagesAsTouched(benchmark::State& state) { PaintedWhole(state, gdi::SurfacePages::AsTouched); }
void PicturePagesAllAtOnce(benchmark::State& state) { PaintedWhole(state, gdi::SurfacePages::AllAtOnce); }
BENCHMARK(PicturePagesAsTouched)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PicturePagesAllAtOnce)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

LRESULT BlankPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A shown window of the main window's size that has painted once without drawing.
HWND BlankPaintedWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = &BlankPaintProc;
  windowClass.lpszClassName = u"WindowPictureBenchWindow";
  RegisterClassExW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, u"Blank", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                      kHeight, nullptr, nullptr, nullptr, nullptr);
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  return window;
}

void BlankWindowComposed(benchmark::State& state) {
  const HWND window = BlankPaintedWindow();
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cairo = cairo_create(target);
  for (auto _ : state) {
    benchmark::DoNotOptimize(gdi::ComposeWindowPicture(cairo, window));
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(target);
  DestroyWindow(window);
}

void TransparentPictureBlended(benchmark::State& state) {
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  // Made as the window's picture was: cairo does not know that pixels it did not clear itself are transparent.
  cairo_surface_t* transparent = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cairo = cairo_create(target);
  for (auto _ : state) {
    cairo_set_source_surface(cairo, transparent, 0, 0);
    cairo_paint(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(transparent);
  cairo_surface_destroy(target);
}

BENCHMARK(BlankWindowComposed)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransparentPictureBlended)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("PicturePagesAllAtOnce", "PicturePagesAsTouched")) {
    std::printf("picture painted whole, pages all at once / as touched: %.2f\n", *ratio);
  }
  if (const auto ratio = reporter.Ratio("BlankWindowComposed", "TransparentPictureBlended")) {
    std::printf("a window that never drew composed / its transparent picture blended: %.4f\n", *ratio);
  }
  benchmark::Shutdown();
  return 0;
}
