// Message-queue costs against plain standard-library equivalents: posting and taking messages on one
// thread, and a cross-thread SendMessageW round trip against a mutex/condition-variable ping-pong, once with
// both threads on one core (where a round trip is two context switches) and once left to the scheduler.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>
#include <sched.h>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "win32/Win32.h"

// Every allocation of the process, so the round trip can show that a send allocates nothing. Kept out of
// line: g++ takes the pair for a mismatch once both are inlined into one caller.
std::atomic<uint64_t> g_allocations{0};

[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Pins the calling thread to one core for its lifetime (when `core` is set) and puts its old set back.
class ScopedPin {
 public:
  explicit ScopedPin(std::optional<int> core) : pinned_(core.has_value()) {
    if (!pinned_) {
      return;
    }
    pthread_getaffinity_np(pthread_self(), sizeof(previous_), &previous_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(*core, &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
  }
  ~ScopedPin() {
    if (pinned_) {
      pthread_setaffinity_np(pthread_self(), sizeof(previous_), &previous_);
    }
  }
  ScopedPin(const ScopedPin&) = delete;
  ScopedPin& operator=(const ScopedPin&) = delete;

 private:
  bool pinned_;
  cpu_set_t previous_{};
};

// The core both threads of a pinned run share: the one the benchmark starts on.
std::optional<int> CoreFor(bool pinned) { return pinned ? std::optional<int>(sched_getcpu()) : std::nullopt; }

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

struct EchoThread {
  std::optional<int> core;
  HWND window = nullptr;
};

DWORD PumpEchoWindow(LPVOID parameter) {
  auto* echo = static_cast<EchoThread*>(parameter);
  ScopedPin pin(echo->core);
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = Echo;
  windowClass.lpszClassName = u"ZmBenchEcho";
  RegisterClassExW(&windowClass);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  HWND created = CreateWindowExW(0, u"ZmBenchEcho", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  __atomic_store_n(&echo->window, created, __ATOMIC_RELEASE);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  DestroyWindow(created);
  return 0;
}

void SendMessageRoundTrip(benchmark::State& state, bool pinned) {
  EchoThread echo{CoreFor(pinned)};
  ScopedPin pin(echo.core);
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, PumpEchoWindow, &echo, 0, &threadId);
  HWND window = nullptr;
  while (!(window = __atomic_load_n(&echo.window, __ATOMIC_ACQUIRE))) {
    std::this_thread::yield();
  }
  // The first send fills the sender's record pool and the receiver's lists.
  auto value = static_cast<WPARAM>(SendMessageW(window, WM_USER, 0, 0));
  uint64_t allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    value = static_cast<WPARAM>(SendMessageW(window, WM_USER, value, 0));
  }
  auto allocations = static_cast<double>(g_allocations.load() - allocationsBefore);
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(value);
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(SendMessageRoundTrip, Pinned, true)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SendMessageRoundTrip, Unpinned, false)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void ConditionVariablePingPong(benchmark::State& state, bool pinned) {
  const auto core = CoreFor(pinned);
  ScopedPin pin(core);
  std::mutex mutex;
  std::condition_variable changed;
  bool request = false;
  bool stop = false;
  int value = 0;
  std::thread echo([&] {
    ScopedPin echoPin(core);
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return request || stop; });
      if (stop) {
        return;
      }
      ++value;
      request = false;
      // Notified after letting go of the mutex, as the queues do, so the woken side does not block on it.
      lock.unlock();
      changed.notify_one();
      lock.lock();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    request = true;
    lock.unlock();
    changed.notify_one();
    lock.lock();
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
BENCHMARK_CAPTURE(ConditionVariablePingPong, Pinned, true)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ConditionVariablePingPong, Unpinned, false)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* run : {"Pinned", "Unpinned"}) {
    const auto ratio =
        reporter.Ratio(std::string("SendMessageRoundTrip/") + run, std::string("ConditionVariablePingPong/") + run);
    if (ratio) {
      std::printf("SendMessageW round trip / condition-variable ping-pong, %s: %.2f (goal at most 1.5)\n", run, *ratio);
    }
  }
  benchmark::Shutdown();
  return 0;
}
