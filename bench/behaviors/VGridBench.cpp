// Page-down through 100,000 items in a virtual grid of ten rows: each page rewrites the texts and states of
// the same row elements and sets the scroll bar. Figures: time per page and pages per second.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "behaviors/ZmBehav_V_Grid.h"
#include "crt/Format.h"
#include "hlengine/testing/EngineWindow.h"
#include "htmlui/windows/HtmlWindowEvents.h"

namespace {

constexpr int kItems = 100000;

// At 20 px a row, the 221 px height holds the header and ten item rows (11 * 20 = 220) with one
// pixel over.
constexpr const char* kPage =
    "<html><head><style>table { border-spacing: 0 } td, th { height: 20px; padding: 0; margin: 0; border: 0 }"
    "</style></head><body>"
    "<div id='view' style='behavior: ZmBehav_V_Grid; height: 221px; overflow: hidden'>"
    "<table id='grid' fixedrows='1' multiple><tr><th>Name</th><th>Size</th></tr>"
    "<tr><td>x</td><td>y</td></tr></table><widget id='bar' type='vscrollbar'/></div></body></html>";

// Answers an element's request for a behaviour by looking its name up in the registry. When no
// handler has that name the record is left as it came, so the element gets none. The cast is valid
// only after the code check, since other notifications carry other records.
LRESULT AttachRegisteredBehavior(NMHDR& header) {
  if (header.code != HLN_ATTACH_BEHAVIOR) {
    return 0;
  }
  auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
  if (htmlayout::event_handler* handler = FindBehaviorByName(record.behaviorName, record.element)) {
    record.elementProc = &htmlayout::event_handler::element_proc;
    // The static element_proc is one function for all handlers, so the tag carries the object.
    record.elementTag = handler;
    record.elementEvents = handler->subscribed_to;
  }
  return 0;
}

void PageDownThroughItems(benchmark::State& state) {
  ZmBehav_V_Grid grid;
  hlengine::testing::EngineWindow window;
  // Set before Load, so that requests made while the page loads are answered.
  window.OnNotification(&AttachRegisteredBehavior);
  window.Load(kPage);
  for (int i = 0; i < kItems; ++i) {
    grid.GetRows().push_back(
        std::make_unique<CVGridRow>(std::vector<std::u16string>{crt::FormatW(u"item %d", i), crt::FormatW(u"%d", i)}));
  }
  const HELEMENT view = window.Find(u"#view");
  // Sent once the rows are in place, because the page was loaded while the grid was still empty.
  htmlayout::dom::element(view).send_event(kLayoutEvent);
  long pages = 0;
  for (auto _ : state) {
    // The jump back to the first item stays out of the measured time.
    state.PauseTiming();
    grid.on_scroll(view, nullptr, SCROLL_HOME, 0, TRUE);
    state.ResumeTiming();
    // The call that returns FALSE ends the walk: it is timed but not counted as a page.
    while (grid.on_scroll(view, nullptr, SCROLL_PAGE_PLUS, 0, TRUE) != FALSE) {
      ++pages;
    }
  }
  state.counters["rows per page"] = grid.Page();
  // kInvert turns pages per second into seconds per page.
  state.counters["time per page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PageDownThroughItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
