// Routing speed: clicks on a button at the bottom of a 20-deep tree whose elements carry behaviours at
// five levels, each click a press, a release, the button's press and click events in both phases.

#include <string>

#include <benchmark/benchmark.h>

#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"

namespace {

constexpr int kDepth = 20;
constexpr int kClicks = 100000;

BOOL CountEvent(LPVOID tag, HELEMENT, UINT, LPVOID) {
  ++*static_cast<long*>(tag);
  return FALSE;
}

long handlerCalls = 0;

LRESULT AttachCounter(NMHDR& header) {
  if (header.code != HLN_ATTACH_BEHAVIOR) {
    return 0;
  }
  auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
  record.elementProc = &CountEvent;
  record.elementTag = &handlerCalls;
  record.elementEvents = HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT;
  return 0;
}

// Twenty nested divisions, every fourth one with a behaviour, and a button inside the deepest.
std::string DeepPage() {
  std::string page = "<html><body>";
  for (int level = 0; level < kDepth; ++level) {
    page += level % 4 == 0 ? "<div style='behavior: level" + std::to_string(level) + "'>" : "<div>";
  }
  page += "<button id='target'>go</button>";
  for (int level = 0; level < kDepth; ++level) {
    page += "</div>";
  }
  return page + "</body></html>";
}

void ClicksThroughDeepTree(benchmark::State& state) {
  hlengine::testing::EngineWindow window;
  window.OnNotification(&AttachCounter);
  window.Load(DeepPage());
  const HELEMENT button = window.Find(u"#target");
  handlerCalls = 0;
  for (auto _ : state) {
    for (int click = 0; click < kClicks; ++click) {
      hlengine::testing::Click(button);
    }
  }
  // Every click is four routed events: press, release, the button's press and its click.
  state.counters["events/s"] = benchmark::Counter(4.0 * kClicks, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["handler calls/click"] =
      static_cast<double>(handlerCalls) / (kClicks * static_cast<double>(state.iterations()));
}

BENCHMARK(ClicksThroughDeepTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
