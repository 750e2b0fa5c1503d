#include <string>

#include <benchmark/benchmark.h>

#include "CairoContainer.h"
#include "MasterSheet.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"
#include "hlrender/Views.h"

namespace {

constexpr int kRows = 740;  // a row is four elements: about 3,000 with the page around the table
constexpr int kWidth = 800;
constexpr int kHeight = 600;  // the window the page is shown in

std::string BenchPage(bool withRowGroup) {
  std::string page =
      "<html><head><style>body { margin: 0; font-size: 12px } table { width: 100%; border-spacing: 0 }"
      "td { padding: 1px 4px; border-bottom: 1px solid #e0e0e0 } tr:current { background-color: #3060a0 }"
      "tr[hlstate-20] { background-color: #3060a0 } .state { color: green }</style></head><body><table>";
  if (withRowGroup) {
    page += "<tbody>";
  }
  for (int row = 0; row < kRows; ++row) {
    const std::string n = std::to_string(row);
    page += "<tr id='r" + n + "'><td>file_" + n + ".exe</td><td>" + std::to_string(row * 37 % 100000) +
            " KB</td><td class='state'>ok</td></tr>";
  }
  if (withRowGroup) {
    page += "</tbody>";
  }
  return page + "</table></body></html>";
}

cairo_status_t Discard(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

size_t EncodePng(cairo_surface_t* surface) {
  size_t bytes = 0;
  cairo_surface_write_to_png_stream(surface, &Discard, &bytes);
  return bytes;
}

struct BenchDocument {
  BenchDocument() {
    document.LoadHtml(BenchPage(false), u"");
    hlrender::ViewOf(document).SetViewport(SIZE{kWidth, kHeight});
  }
  ~BenchDocument() { hlrender::ForgetView(document); }
  hlengine::Element& Row(int index) { return *document.Root()->Child(1)->Child(0)->Child(static_cast<size_t>(index)); }

  hlengine::Document document;
};

// A state change on one row, then the window's view of the page drawn again and encoded.
void BM_DomChangeToPng(benchmark::State& state) {
  BenchDocument page;
  int row = 0;
  for (auto _ : state) {
    page.Row(row).ChangeState(hlengine::kStateCurrent, 0, true);
    hlrender::Surface surface = hlrender::RenderDocument(page.document, kWidth, kHeight);
    benchmark::DoNotOptimize(EncodePng(surface.get()));
    page.Row(row).ChangeState(0, hlengine::kStateCurrent, true);
    row = (row + 7) % kRows;
  }
}
BENCHMARK(BM_DomChangeToPng)->Unit(benchmark::kMillisecond);

// A change and the mirror's rebuild and layout, without drawing.
void BM_DomChangeToLayout(benchmark::State& state) {
  BenchDocument page;
  int row = 0;
  for (auto _ : state) {
    page.Row(row).ChangeState(hlengine::kStateCurrent, 0, true);
    benchmark::DoNotOptimize(hlrender::ViewOf(page.document).ContentSize());
    page.Row(row).ChangeState(0, hlengine::kStateCurrent, true);
    row = (row + 7) % kRows;
  }
}
BENCHMARK(BM_DomChangeToLayout)->Unit(benchmark::kMillisecond);

// Layout alone: the width changes, the mirror stays.
void BM_LayoutOnly(benchmark::State& state) {
  BenchDocument page;
  hlrender::PageView& view = hlrender::ViewOf(page.document);
  int width = kWidth;
  for (auto _ : state) {
    width = width == kWidth ? kWidth + 1 : kWidth;
    view.SetViewport(SIZE{width, kHeight});
    benchmark::DoNotOptimize(view.ContentSize());
  }
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
  BenchDocument page;
  hlrender::PageView& view = hlrender::ViewOf(page.document);
  const SIZE size = view.ContentSize();
  LONG y = 0;
  for (auto _ : state) {
    y = (y + 97) % size.cy;
    benchmark::DoNotOptimize(view.ElementAt(POINT{(y * 13) % size.cx, y}));
  }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

// The reference: litehtml parsing the same page (its rows already in a tbody) and laying it out.
void BM_ReferenceLitehtmlParseAndLayout(benchmark::State& state) {
  const std::string markup = BenchPage(true);
  hlrender::CairoContainer container;
  container.SetViewport(kWidth, kHeight);
  litehtml::context context;
  context.load_master_stylesheet(hlrender::MasterSheet());
  for (auto _ : state) {
    litehtml::document::ptr document = litehtml::document::createFromUTF8(markup.c_str(), &container, &context);
    benchmark::DoNotOptimize(document->render(kWidth));
  }
}
BENCHMARK(BM_ReferenceLitehtmlParseAndLayout)->Unit(benchmark::kMillisecond);

// The reference through to a PNG, as the first benchmark goes.
void BM_ReferenceLitehtmlParseToPng(benchmark::State& state) {
  const std::string markup = BenchPage(true);
  hlrender::CairoContainer container;
  container.SetViewport(kWidth, kHeight);
  litehtml::context context;
  context.load_master_stylesheet(hlrender::MasterSheet());
  for (auto _ : state) {
    litehtml::document::ptr document = litehtml::document::createFromUTF8(markup.c_str(), &container, &context);
    document->render(kWidth);
    hlrender::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cairo = cairo_create(surface.get());
    const litehtml::position clip(0, 0, kWidth, kHeight);
    document->draw(reinterpret_cast<litehtml::uint_ptr>(cairo), 0, 0, &clip);
    cairo_destroy(cairo);
    benchmark::DoNotOptimize(EncodePng(surface.get()));
  }
}
BENCHMARK(BM_ReferenceLitehtmlParseToPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
