// Message-queue costs against plain standard-library equivalents: posting and taking messages on one
// thread, and a cross-thread SendMessageW round trip against a mutex/condition-variable ping-pong.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "RatioReporter.h"
#include "win32/Win32.h"

namespace {

void PostThenGet(benchmark::State& state) {
  DWORD self = GetCurrentThreadId();
  MSG message;
  for (auto _ : state) {
    PostThreadMessageW(self, WM_USER, 1, 2);
    GetMessageW(&message, nullptr, 0, 0);
    benchmark::DoNotOptimize(message.wParam);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostThenGet);

LRESULT Echo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_USER ? static_cast<LRESULT>(wParam) + 1 : DefWindowProcW(window, message, wParam, lParam);
}

DWORD PumpEchoWindow(LPVOID parameter) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = Echo;
  windowClass.lpszClassName = u"ZmBenchEcho";
  RegisterClassExW(&windowClass);
  auto* window = static_cast<HWND*>(parameter);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  HWND created = CreateWindowExW(0, u"ZmBenchEcho", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  __atomic_store_n(window, created, __ATOMIC_RELEASE);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  DestroyWindow(created);
  return 0;
}

void SendMessageRoundTrip(benchmark::State& state) {
  HWND window = nullptr;
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, PumpEchoWindow, &window, 0, &threadId);
  while (!__atomic_load_n(&window, __ATOMIC_ACQUIRE)) {
    std::this_thread::yield();
  }
  WPARAM value = 0;
  for (auto _ : state) {
    value = static_cast<WPARAM>(SendMessageW(window, WM_USER, value, 0));
  }
  benchmark::DoNotOptimize(value);
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SendMessageRoundTrip)->UseRealTime();

void ConditionVariablePingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable changed;
  bool request = false;
  bool stop = false;
  int value = 0;
  std::thread echo([&] {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return request || stop; });
      if (stop) {
        return;
      }
      ++value;
      request = false;
      changed.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    request = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !request; });
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  echo.join();
  benchmark::DoNotOptimize(value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConditionVariablePingPong)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("SendMessageRoundTrip", "ConditionVariablePingPong"))
    std::printf("SendMessageW round trip / condition-variable ping-pong: %.2f\n", *ratio);
  benchmark::Shutdown();
  return 0;
}
