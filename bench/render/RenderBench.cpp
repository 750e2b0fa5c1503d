// The renderer against full re-renders and against litehtml itself: changes to the updated picture on a page
// of about 3,000 elements, a click through the window layer on the same page, pages of 1,000 to 100,000
// rows, rows inserted and removed, what a page of rows keeps in memory, and a DOM change through to PNG
// beside litehtml's own parse of the same markup through to PNG.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "CairoContainer.h"
#include "MasterSheet.h"
#include "RatioReporter.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "hlrender/Snapshot.h"
#include "hlrender/Views.h"

namespace {

constexpr int kRows = 740;  // a row is four elements: about 3,000 with the page around the table
constexpr int kWidth = 800;
constexpr int kHeight = 600;  // the window the page is shown in

std::string BenchPage(int rows, bool withRowGroup) {
  std::string page =
      "<html><head><style>body { margin: 0; font-size: 12px } table { width: 100%; border-spacing: 0 }"
      "td { padding: 1px 4px; border-bottom: 1px solid #e0e0e0 } tr:current { background-color: #3060a0 }"
      "tr:hover { background-color: #d0e0f0 } tr:checked td { color: #a00000 } tr.flagged { background: #ffe0a0 }"
      "tr:active { background-color: #203050 } .state { color: green }</style></head><body><table>";
  if (withRowGroup) {
    page += "<tbody>";
  }
  for (int row = 0; row < rows; ++row) {
    const std::string n = std::to_string(row);
    page += "<tr id='r" + n + "'><td>file_" + n + ".exe</td><td>" + std::to_string(row * 37 % 100000) +
            " KB</td><td class='state'>ok</td></tr>";
  }
  if (withRowGroup) {
    page += "</tbody>";
  }
  return page + "</table></body></html>";
}

// A page shown in a window-sized view, with the picture the view last painted.
struct BenchDocument {
  explicit BenchDocument(int rows = kRows) : rows(rows) {
    document.LoadHtml(BenchPage(rows, false), u"");
    hlrender::ViewOf(document).SetViewport(SIZE{kWidth, kHeight});
    Paint();
  }
  ~BenchDocument() { hlrender::ForgetView(document); }
  BenchDocument(const BenchDocument&) = delete;
  BenchDocument& operator=(const BenchDocument&) = delete;

  hlengine::Element& Table() { return *document.Root()->Child(1)->Child(0); }
  hlengine::Element& Row(int index) { return *Table().Child(static_cast<size_t>(index)); }
  // Rows on the first screen, where a user's pointer is.
  hlengine::Element& VisibleRow(int step) { return Row(step % 30); }
  void Paint() {
    cairo_t* cairo = cairo_create(picture.get());
    hlrender::ViewOf(document).Paint(cairo);
    cairo_destroy(cairo);
  }

  int rows;
  hlengine::Document document;
  hlrender::Surface picture{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
};

// The reference of the change benchmarks: the same page's mirror built, laid out and painted anew.
void FullRerender(benchmark::State& state) {
  BenchDocument page;
  for (auto _ : state) {
    hlrender::ForgetView(page.document);
    hlrender::ViewOf(page.document).SetViewport(SIZE{kWidth, kHeight});
    page.Paint();
  }
}
BENCHMARK(FullRerender)->Unit(benchmark::kMillisecond);

// The reference of the row benchmarks: the same page of rows built, laid out and painted anew.
void FullRerenderOfRows(benchmark::State& state, int rows) {
  BenchDocument page(rows);
  for (auto _ : state) {
    hlrender::ForgetView(page.document);
    hlrender::ViewOf(page.document).SetViewport(SIZE{kWidth, kHeight});
    page.Paint();
  }
}
BENCHMARK_CAPTURE(FullRerenderOfRows, 1000, 1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FullRerenderOfRows, 10000, 10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(FullRerenderOfRows, 100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The text of one cell on the first screen changes, and the picture is brought up to date.
void VisibleCellText(benchmark::State& state, int rows) {
  BenchDocument page(rows);
  int step = 0;
  for (auto _ : state) {
    hlengine::Element& cell = *page.VisibleRow(step).Child(1);
    cell.SetText(step % 2 ? u"12 KB" : u"34 KB");
    page.Paint();
    ++step;
  }
}
BENCHMARK_CAPTURE(VisibleCellText, 100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A cell on the first screen takes a second line, then loses it again: its row grows and shrinks, and the rows
// below it move.
void VisibleRowHeight(benchmark::State& state, int rows) {
  BenchDocument page(rows);
  int step = 0;
  for (auto _ : state) {
    hlengine::Element& cell = *page.VisibleRow(step / 2).Child(0);
    if (step % 2) {
      cell.SetText(u"file.exe");
    } else {
      hlengine::Element* line = hlengine::Element::Create(hlengine::Name::Intern("div"));
      cell.Insert(*line, cell.ChildCount());
      line->SetText(u"a second line");
    }
    page.Paint();
    ++step;
  }
}
BENCHMARK_CAPTURE(VisibleRowHeight, 100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(6);

// The pointer moves over the first screen of a short and of a long table.
void HoverOnRows(benchmark::State& state, int rows) {
  BenchDocument page(rows);
  int step = 0;
  for (auto _ : state) {
    page.VisibleRow(step).ChangeState(0, hlengine::kStateHover, true);
    page.VisibleRow(step + 1).ChangeState(hlengine::kStateHover, 0, true);
    page.Paint();
    ++step;
  }
}
BENCHMARK_CAPTURE(HoverOnRows, 1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HoverOnRows, 100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A row inserted at the top of the table, as a list that grows at its head, and removed again; the picture
// is brought up to date after each.
void InsertAndRemoveOneRow(BenchDocument& page) {
  hlengine::Element* row = hlengine::Element::Create(hlengine::Name::Intern("tr"));
  page.Table().Insert(*row, 0);
  for (const char16_t* text : {u"new.exe", u"1 KB", u"ok"}) {
    hlengine::Element* cell = hlengine::Element::Create(hlengine::Name::Intern("td"));
    row->Insert(*cell, row->ChildCount());
    cell->SetText(text);
  }
  page.Paint();
  row->RemoveFromParent();
  row->DisposeIfUnused();
  page.Paint();
}

void InsertAndRemoveRow(benchmark::State& state, int rows) {
  BenchDocument page(rows);
  for (auto _ : state) {
    InsertAndRemoveOneRow(page);
  }
}
BENCHMARK_CAPTURE(InsertAndRemoveRow, 1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InsertAndRemoveRow, 10000, 10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the program holds from malloc, in KiB: unlike resident memory, it does not count what earlier runs
// freed and the allocator keeps.
double AllocatedKib() { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd) / 1024; }

// The process's resident memory in KiB.
std::optional<double> ResidentKib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) {
    return std::nullopt;
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

// Resident memory after 100 insert-and-remove cycles on a page of 2,000 rows against after the first.
std::optional<double> gCycleGrowth;

void MemoryOverRowCycles(benchmark::State& state) {
  BenchDocument page(2000);
  for (auto _ : state) {
    InsertAndRemoveOneRow(page);
    const std::optional<double> first = ResidentKib();
    for (int cycle = 1; cycle < 100; ++cycle) {
      InsertAndRemoveOneRow(page);
    }
    const std::optional<double> last = ResidentKib();
    if (first && last) {
      gCycleGrowth = *last / *first;
    }
  }
}
BENCHMARK(MemoryOverRowCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the tree and the view keep per row of a page of 100,000 rows, laid out and painted.
std::optional<double> gKibPerRow;

void MemoryPerRow(benchmark::State& state) {
  constexpr int kManyRows = 100000;
  for (auto _ : state) {
    const double before = AllocatedKib();
    BenchDocument page(kManyRows);
    gKibPerRow = (AllocatedKib() - before) / kManyRows;
  }
}
BENCHMARK(MemoryPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

// A state moves from row to row, as the pointer or a selection does, and the picture is brought up to date.
void MoveState(benchmark::State& state, uint32_t bits) {
  BenchDocument page;
  int step = 0;
  for (auto _ : state) {
    page.VisibleRow(step).ChangeState(0, bits, true);
    page.VisibleRow(step + 1).ChangeState(bits, 0, true);
    page.Paint();
    ++step;
  }
}

void Hover(benchmark::State& state) { MoveState(state, hlengine::kStateHover); }
BENCHMARK(Hover)->Unit(benchmark::kMillisecond);

void Click(benchmark::State& state) {
  MoveState(state, hlengine::kStateCurrent | hlengine::kStateFocus | hlengine::kStateActive);
}
BENCHMARK(Click)->Unit(benchmark::kMillisecond);

void Check(benchmark::State& state) {
  BenchDocument page;
  int step = 0;
  for (auto _ : state) {
    hlengine::Element& row = page.VisibleRow(step++);
    const uint32_t checked = row.State() & hlengine::kStateChecked;
    row.ChangeState(hlengine::kStateChecked & ~checked, checked, true);
    page.Paint();
  }
}
BENCHMARK(Check)->Unit(benchmark::kMillisecond);

// A class a selector asks for, then a title nothing asks for.
void AttributeChange(benchmark::State& state) {
  static const hlengine::Name kClass = hlengine::Name::Intern("class");
  static const hlengine::Name kTitle = hlengine::Name::Intern("title");
  BenchDocument page;
  int step = 0;
  for (auto _ : state) {
    hlengine::Element& row = page.VisibleRow(step++);
    row.SetAttribute(kClass, row.FindAttribute(kClass) ? u"" : u"flagged");
    row.SetAttribute(kTitle, std::u16string(u"row ") + static_cast<char16_t>(u'0' + step % 10));
    page.Paint();
  }
}
BENCHMARK(AttributeChange)->Unit(benchmark::kMillisecond);

// A click through the window layer: hit-testing, the routed events and the states they set, with the view
// brought up to date, against building the same page's mirror anew and laying it out.
void WindowClick(benchmark::State& state) {
  hlengine::testing::EngineWindow window;
  SetWindowPos(window.Hwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
  window.Load(BenchPage(kRows, false));
  hlengine::Document& document = *hlengine::Document::FromWindow(window.Hwnd());
  HELEMENT rows[30];
  for (int row = 0; row < 30; ++row) {
    rows[row] = window.Find(u"#r" + crt::Utf8ToUtf16(std::to_string(row)));
  }
  hlrender::WindowViewOf(document).ContentSize();
  int step = 0;
  for (auto _ : state) {
    hlengine::testing::Click(rows[step++ % 30]);
    benchmark::DoNotOptimize(hlrender::WindowViewOf(document).ContentSize());
  }
}
BENCHMARK(WindowClick)->Unit(benchmark::kMillisecond);

void MirrorRebuild(benchmark::State& state) {
  BenchDocument page;
  for (auto _ : state) {
    hlrender::ForgetView(page.document);
    hlrender::PageView& view = hlrender::ViewOf(page.document);
    view.SetViewport(SIZE{kWidth, kHeight});
    benchmark::DoNotOptimize(view.ContentSize());
  }
}
BENCHMARK(MirrorRebuild)->Unit(benchmark::kMillisecond);

// A page of many rows built, laid out and its first screen painted; the DOM is parsed beforehand.
void RowsRender(benchmark::State& state, int rows) {
  hlengine::Document document;
  document.LoadHtml(BenchPage(rows, false), u"");
  hlrender::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  for (auto _ : state) {
    hlrender::ForgetView(document);
    hlrender::PageView& view = hlrender::ViewOf(document);
    view.SetViewport(SIZE{kWidth, kHeight});
    cairo_t* cairo = cairo_create(picture.get());
    view.Paint(cairo);
    cairo_destroy(cairo);
  }
  hlrender::ForgetView(document);
}
BENCHMARK_CAPTURE(RowsRender, 1000, 1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(RowsRender, 10000, 10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(RowsRender, 100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A state change on one row, then the window's picture drawn again and encoded.
void DomChangeToPng(benchmark::State& state) {
  BenchDocument page;
  int step = 0;
  for (auto _ : state) {
    page.VisibleRow(step).ChangeState(0, hlengine::kStateCurrent, true);
    page.VisibleRow(++step).ChangeState(hlengine::kStateCurrent, 0, true);
    hlrender::Surface surface = hlrender::RenderDocument(page.document, kWidth, kHeight);
    benchmark::DoNotOptimize(hlrender::EncodePng(surface.get()));
  }
}
BENCHMARK(DomChangeToPng)->Unit(benchmark::kMillisecond);

// litehtml parsing the same page (its rows already in a tbody), laying it out, drawing and encoding it,
// through the renderer's own container and encoder so that both sides measure text and PNG alike.
void ReferenceLitehtmlParseToPng(benchmark::State& state) {
  const std::string markup = BenchPage(kRows, true);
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
    benchmark::DoNotOptimize(hlrender::EncodePng(surface.get()));
  }
}
BENCHMARK(ReferenceLitehtmlParseToPng)->Unit(benchmark::kMillisecond);

// Layout alone and hit-testing, as figures.
void LayoutOnly(benchmark::State& state) {
  BenchDocument page;
  hlrender::PageView& view = hlrender::ViewOf(page.document);
  int width = kWidth;
  for (auto _ : state) {
    width = width == kWidth ? kWidth + 1 : kWidth;
    view.SetViewport(SIZE{width, kHeight});
    benchmark::DoNotOptimize(view.ContentSize());
  }
}
BENCHMARK(LayoutOnly)->Unit(benchmark::kMillisecond);

void HitTest(benchmark::State& state) {
  BenchDocument page;
  hlrender::PageView& view = hlrender::ViewOf(page.document);
  const SIZE size = view.ContentSize();
  LONG y = 0;
  for (auto _ : state) {
    y = (y + 97) % size.cy;
    benchmark::DoNotOptimize(view.ElementAt(POINT{(y * 13) % size.cx, y}));
  }
}
BENCHMARK(HitTest)->Unit(benchmark::kMicrosecond);

void PrintRatio(const RatioReporter& reporter, const char* what, const std::string& measured,
                const std::string& reference, const char* goal) {
  if (const auto ratio = reporter.Ratio(measured, reference)) {
    std::printf("%s: %.3f (goal %s)\n", what, *ratio, goal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* change : {"Hover", "Click", "Check", "AttributeChange"}) {
    const std::string what = std::string(change) + " to updated picture / full re-render";
    PrintRatio(reporter, what.c_str(), change, "FullRerender", "<= 0.1");
  }
  PrintRatio(reporter, "click through the window / full mirror rebuild", "WindowClick", "MirrorRebuild", "<= 0.1");
  for (const int rows : {10000, 100000}) {
    if (const auto ratio = reporter.Ratio("RowsRender/" + std::to_string(rows), "RowsRender/1000")) {
      std::printf("time per row, %d rows / 1,000 rows: %.2f (goal <= 2)\n", rows, *ratio * 1000 / rows);
    }
  }
  PrintRatio(reporter, "DOM change to PNG / litehtml parse to PNG", "DomChangeToPng", "ReferenceLitehtmlParseToPng",
             "<= 0.5");
  for (const char* rows : {"1000", "10000"}) {
    const std::string what = std::string("insert and remove a row, ") + rows + " rows / full re-render";
    PrintRatio(reporter, what.c_str(), std::string("InsertAndRemoveRow/") + rows,
               std::string("FullRerenderOfRows/") + rows, "<= 0.1");
  }
  PrintRatio(reporter, "one visible cell's text, 100,000 rows / full re-render", "VisibleCellText/100000",
             "FullRerenderOfRows/100000", "<= 0.02");
  PrintRatio(reporter, "one visible row's height, 100,000 rows / full re-render", "VisibleRowHeight/100000",
             "FullRerenderOfRows/100000", "<= 0.02");
  PrintRatio(reporter, "hover, 100,000 rows / 1,000 rows", "HoverOnRows/100000", "HoverOnRows/1000", "<= 2");
  if (gCycleGrowth) {
    std::printf(
        "resident memory after 100 insert-and-remove cycles / after the first (2,000 rows): %.3f (goal <= 1.05)\n",
        *gCycleGrowth);
  }
  if (gKibPerRow) {
    std::printf("tree and view memory per row at 100,000 rows: %.2f KiB (goal <= 5)\n", *gKibPerRow);
  }
  benchmark::Shutdown();
  return 0;
}
