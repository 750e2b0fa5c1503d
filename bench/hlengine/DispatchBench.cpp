// Routing speed: clicks on a button at the bottom of a 20-deep tree whose elements carry behaviours at
// five levels, each click a press, a release, the button's press and click events in both phases.

#include <string>

#include <benchmark/benchmark.h>

#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "hlengine/testing/TestInput.h"
#include "win32/Window.h"

namespace {

constexpr int kDepth = 20;
constexpr int kClicks = 100000;

BOOL CountEvent(LPVOID tag, HELEMENT, UINT, LPVOID) {
  ++*static_cast<long*>(tag);
  return FALSE;
}

long handlerCalls = 0;

LRESULT NotifyHost(UINT, WPARAM, LPARAM lParam, LPVOID) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header->code != HLN_ATTACH_BEHAVIOR) return 0;
  auto* record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR*>(lParam);
  record->elementProc = &CountEvent;
  record->elementTag = &handlerCalls;
  record->elementEvents = HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT;
  return 0;
}

LRESULT WindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result = HTMLayoutProcND(hwnd, msg, wParam, lParam, &handled);
  return handled ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Twenty nested divisions, every fourth one with a behaviour, and a button inside the deepest.
std::string DeepPage() {
  std::string page = "<html><body>";
  for (int level = 0; level < kDepth; ++level)
    page += level % 4 == 0 ? "<div style='behavior: level" + std::to_string(level) + "'>" : "<div>";
  page += "<button id='target'>go</button>";
  for (int level = 0; level < kDepth; ++level) page += "</div>";
  return page + "</body></html>";
}

void ClicksThroughDeepTree(benchmark::State& state) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.lpszClassName = u"dispatch bench";
  RegisterClassExW(&windowClass);
  const HWND hwnd = CreateWindowExW(0, u"dispatch bench", u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  HTMLayoutSetCallback(hwnd, &NotifyHost, nullptr);
  const std::string page = DeepPage();
  HTMLayoutLoadHtml(hwnd, reinterpret_cast<LPCBYTE>(page.data()), static_cast<UINT>(page.size()));
  HELEMENT root = nullptr;
  HTMLayoutGetRootElement(hwnd, &root);
  HELEMENT button = nullptr;
  HTMLayoutSelectElementsW(root, u"#target", [](HELEMENT he, LPVOID found) {
    *static_cast<HELEMENT*>(found) = he;
    return TRUE;
  }, &button);
  handlerCalls = 0;
  for (auto _ : state)
    for (int click = 0; click < kClicks; ++click) hlengine::testing::Click(button);
  // Every click is four routed events: press, release, the button's press and its click.
  state.counters["events/s"] = benchmark::Counter(4.0 * kClicks, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["handler calls/click"] = static_cast<double>(handlerCalls) / (kClicks * static_cast<double>(state.iterations()));
  DestroyWindow(hwnd);
  UnregisterClassW(u"dispatch bench", nullptr);
}

BENCHMARK(ClicksThroughDeepTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
