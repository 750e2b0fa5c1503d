// From the opening of the first web-content window to the first picture of its page, with Debian's headless
// Chromium as the program runs it: started by the window itself (cold), and started early, a few seconds before
// the window opens, as the program does once its main window is shown. Each run starts the browser library afresh
// and ends it, Chromium with it; its profile is a fresh scratch folder each time, alike for both.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "RatioReporter.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/CefResourceHandler.h"
#include "win32/Win32.h"
#include "window/HeadlessBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr char kAddress[] = "https://bench.zemro.com/";
constexpr char kPage[] = "<html><body style=\"margin:0;background:#00c000\"></body></html>";
constexpr uint32_t kPageColour = 0x00c000;
// How long the program has usually been shown before its user opens a web window.
constexpr auto kMainWindowLead = std::chrono::seconds(3);
constexpr auto kGiveUp = std::chrono::seconds(60);
constexpr const char16_t* kHostClass = u"FirstWebWindowBenchHost";

class PageFactory final : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                       CefRefPtr<CefRequest>) override {
    return new CefStreamResourceHandler(CefString("text/html"),
                                        CefStreamReader::CreateForData(kPage, sizeof kPage - 1));
  }

 private:
  IMPLEMENT_REFCOUNTING(PageFactory);
};

class Client final : public CefClient {
 private:
  IMPLEMENT_REFCOUNTING(Client);
};

// The browser library's work and the windows' messages, as the program's pump runs them, until `done` or the
// bound; false past the bound.
bool PumpUntil(const std::function<bool()>& done, Clock::duration bound) {
  const auto giveUp = Clock::now() + bound;
  while (!done()) {
    if (Clock::now() > giveUp) {
      return false;
    }
    CefDoMessageLoopWork();
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      any = true;
    }
    if (!any) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

uint32_t CentreOf(HWND host) {
  for (HWND child = GetWindow(host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    UpdateWindow(child);
  }
  cairo_surface_t* picture = window::Headless().Paint(host);
  if (!picture) {
    return 0;
  }
  cairo_surface_flush(picture);
  const unsigned char* row =
      cairo_image_surface_get_data(picture) + cairo_image_surface_get_stride(picture) * (kHeight / 2);
  uint32_t pixel = 0;
  std::memcpy(&pixel, row + (kWidth / 2) * 4, sizeof pixel);
  return pixel & 0xFFFFFFu;
}

// One run: the library started, Chromium early or not, the window opened and pumped until its page shows.
void OpenFirstWebWindow(benchmark::State& state, bool early) {
  unsetenv("ZM_BROWSER");
  for (auto _ : state) {
    if (!CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr) || !webview::UsesChromium()) {
      CefShutdown();
      state.SkipWithError("no chromium on this machine");
      return;
    }
    CefRegisterSchemeHandlerFactory(CefString("https"), CefString("bench.zemro.com"), new PageFactory);
    if (early) {
      webview::StartChromiumEarly();
      PumpUntil([] { return false; }, kMainWindowLead);
    }
    const HWND host = CreateWindowExW(0, kHostClass, u"Web", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                      nullptr, nullptr, nullptr);
    CefWindowInfo info;
    info.SetAsChild(host, RECT{0, 0, kWidth, kHeight});
    const auto opened = Clock::now();
    CefBrowserHost::CreateBrowser(info, new Client, CefString(kAddress), CefBrowserSettings());
    const bool shown = PumpUntil([host] { return CentreOf(host) == kPageColour; }, kGiveUp);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - opened).count());
    DestroyWindow(host);
    CefClearSchemeHandlerFactories();
    CefShutdown();
    if (!shown) {
      state.SkipWithError("the page did not show within a minute");
      return;
    }
  }
}

void FirstWebWindowCold(benchmark::State& state) { OpenFirstWebWindow(state, false); }
void FirstWebWindowAfterEarlyStart(benchmark::State& state) { OpenFirstWebWindow(state, true); }

BENCHMARK(FirstWebWindowCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FirstWebWindowAfterEarlyStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = kHostClass;
  RegisterClassExW(&windowClass);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("FirstWebWindowAfterEarlyStart", "FirstWebWindowCold")) {
    std::printf("first web window's page, Chromium started early / started by the window: %.2f\n", *ratio);
  }
  benchmark::Shutdown();
  return 0;
}
