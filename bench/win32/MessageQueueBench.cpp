// Message-queue costs against plain standard-library equivalents: posting and taking messages on one
// thread, and a cross-thread SendMessageW round trip against a mutex/condition-variable ping-pong.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

// Prints the runs as usual and keeps each one's time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      nanosecondsPerIteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatio() const {
    auto send = nanosecondsPerIteration_.find("SendMessageRoundTrip/real_time");
    auto reference = nanosecondsPerIteration_.find("ConditionVariablePingPong/real_time");
    if (send != nanosecondsPerIteration_.end() && reference != nanosecondsPerIteration_.end() &&
        reference->second > 0) {
      std::printf("SendMessageW round trip / condition-variable ping-pong: %.2f\n", send->second / reference->second);
    }
  }

 private:
  std::map<std::string, double> nanosecondsPerIteration_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
