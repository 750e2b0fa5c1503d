// A hover on a status page of tiles, from the pointer's move on the X server to the hovered tile's colour on
// the X window, beside the same move through the layer's input queue to the headless picture; and how often
// the process wakes while the program sits idle, under X and headless.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Backend.h"
#include "RatioReporter.h"
#include "hlengine/testing/EngineWindow.h"
#include "win32/MessageQueue.h"
#include "win32/Win32.h"
#include "window/HeadlessBackend.h"
#include "x11/DisplayBackend.h"
#include "x11/testing/PrivateXServer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kHoverRed = 0xFF0000;
// Where the pointer goes on each tile, and a point of the tile away from its text that shows its colour.
constexpr POINT kPointerOn[2] = {{120, 80}, {120, 220}};
constexpr POINT kColourOf[2] = {{210, 130}, {210, 270}};
constexpr auto kIdleSpan = std::chrono::milliseconds(2000);
constexpr auto kSettleSpan = std::chrono::milliseconds(500);

constexpr const char* kStatusPage = R"(<html><head><style>
body { margin: 0; background: #f4f6f8; font-family: sans-serif }
.tile { display: block; width: 200px; height: 120px; margin: 20px; background: #ffffff }
.tile:hover { background: #ff0000 }
</style></head><body>
<div class="tile">Protection</div><div class="tile">Scan</div><div class="tile">Update</div>
</body></html>)";

x11test::PrivateXServer* g_server = nullptr;

// The page as the program shows it: a shown top-level window at the screen's corner.
class StatusWindow {
 public:
  // Frameless, so the page's points are the X window's points too.
  StatusWindow() {
    SetWindowLongW(page_.Hwnd(), GWL_STYLE, static_cast<LONG>(WS_POPUP));
    SetWindowPos(page_.Hwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_FRAMECHANGED);
    page_.Load(kStatusPage);
    ShowWindow(page_.Hwnd(), SW_SHOWNOACTIVATE);
  }
  HWND Hwnd() const { return page_.Hwnd(); }

 private:
  hlengine::testing::EngineWindow page_;
};

void ServePending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

uint32_t PixelOf(cairo_surface_t* picture, POINT at) {
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  uint32_t pixel = 0;
  std::memcpy(&pixel, data + at.y * stride + at.x * 4, 4);
  return pixel & 0xFFFFFF;
}

// A connection of the bench's own: it moves the server's pointer and reads the X window back, as a user
// and a screen would.
class Observer {
 public:
  explicit Observer(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~Observer() { xcb_disconnect(connection_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  void MovePointer(POINT to) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(to.x),
                        static_cast<int16_t>(to.y), 0);
    xcb_flush(connection_);
  }

  uint32_t PixelOf(xcb_window_t window, POINT at) {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(at.x),
                                          static_cast<int16_t>(at.y), 1, 1, ~0U),
                            nullptr);
    uint32_t pixel = 0;
    if (image && xcb_get_image_data_length(image) == 4) {
      std::memcpy(&pixel, xcb_get_image_data(image), 4);
    }
    std::free(image);
    return pixel & 0xFFFFFF;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
};

void RoundTrip(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The pointer moves to the other tile on the server; done when the X window shows that tile hovered. The
// thread serves its queue and shows its windows as the idle hook would, then waits for more.
void HoverToXWindow(benchmark::State& state) {
  std::string error;
  std::shared_ptr<x11::Backend> backend = x11::StartBackend(g_server->Display().c_str(), error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  StatusWindow window;
  Observer observer(g_server->Display());
  ServePending();
  backend->Refresh();
  const xcb_window_t shown = backend->XWindowOf(window.Hwnd());
  int tile = 0;
  for (auto _ : state) {
    tile = 1 - tile;
    observer.MovePointer(kPointerOn[tile]);
    for (;;) {
      ServePending();
      backend->Refresh();
      RoundTrip(backend->Connection().Get());
      if (observer.PixelOf(shown, kColourOf[tile]) == kHoverRed) {
        break;
      }
      WaitMessage();
    }
  }
}
BENCHMARK(HoverToXWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same move through the layer's input queue, done when the headless picture shows the tile hovered.
void HoverToHeadlessPicture(benchmark::State& state) {
  StatusWindow window;
  ServePending();
  int tile = 0;
  for (auto _ : state) {
    tile = 1 - tile;
    win32::QueueInputMessage(window.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(kPointerOn[tile].x, kPointerOn[tile].y));
    ServePending();
    if (PixelOf(window::Headless().Paint(window.Hwnd()), kColourOf[tile]) != kHoverRed) {
      state.SkipWithError("the hover did not show on the headless picture");
      return;
    }
  }
}
BENCHMARK(HoverToHeadlessPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every wake of every thread of the process: the voluntary context switches the kernel counted.
uint64_t ProcessWakes() {
  uint64_t wakes = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        wakes += std::strtoull(line.c_str() + std::strlen("voluntary_ctxt_switches:"), nullptr, 10);
      }
    }
  }
  return wakes;
}

struct IdleFigures {
  uint64_t wakes;
  uint64_t messages;
};

// The thread serves its messages until a thread of the bench's own asks it to stop after `span` (that
// thread's one sleep and wake count alike in every run); the number of messages it took.
uint64_t ServeFor(std::chrono::milliseconds span) {
  const DWORD ui = GetCurrentThreadId();
  std::thread ender([ui, span] {
    std::this_thread::sleep_for(span);
    PostThreadMessageW(ui, WM_QUIT, 0, 0);
  });
  uint64_t messages = 0;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0)) {
    ++messages;
    DispatchMessageW(&message);
  }
  ender.join();
  return messages;
}

// With the page shown and what showing it brought (the server's map, expose and configure events) served
// first, the thread sits in its message loop for the span.
IdleFigures IdleFor() {
  StatusWindow window;
  ServeFor(kSettleSpan);
  const uint64_t before = ProcessWakes();
  const uint64_t messages = ServeFor(kIdleSpan);
  return IdleFigures{ProcessWakes() - before, messages};
}

void PrintIdle() {
  const IdleFigures headless = IdleFor();
  std::string error;
  std::shared_ptr<x11::Backend> backend = x11::StartBackend(g_server->Display().c_str(), error);
  if (!backend) {
    std::printf("idle under X: not measured (%s)\n", error.c_str());
    return;
  }
  const IdleFigures x = IdleFor();
  std::printf(
      "idle for %lld ms: %llu wakes and %llu messages under X, %llu wakes and %llu messages headless "
      "(goal: no more wakes under X than headless)\n",
      static_cast<long long>(kIdleSpan.count()), static_cast<unsigned long long>(x.wakes),
      static_cast<unsigned long long>(x.messages), static_cast<unsigned long long>(headless.wakes),
      static_cast<unsigned long long>(headless.messages));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  x11test::PrivateXServer server;
  if (server.Display().empty()) {
    std::printf("x11_bench: not run: %s\n", server.Missing().c_str());
    return 0;
  }
  g_server = &server;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto x = reporter.Time("HoverToXWindow")) {
    std::printf("hover to the repainted X window: %.2f ms (goal <= 16 ms, one frame)\n", *x);
  }
  if (const auto ratio = reporter.Ratio("HoverToXWindow", "HoverToHeadlessPicture")) {
    std::printf("hover to the X window / hover to the headless picture: %.2f\n", *ratio);
  }
  PrintIdle();
  benchmark::Shutdown();
  return 0;
}
