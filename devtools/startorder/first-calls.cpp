// Preloaded into a start of a build compiled with -finstrument-functions (devtools/startorder/regenerate): notes
// each function the first time any thread enters it, and at the process's end writes them in that order, one
// line per function: the file it lies in and its offset in that file's mapping, in hex. The file written is
// "$ZM_FIRST_CALLS_OUT.<pid>", so that the processes a start spawns do not write over each other.
// Nothing here is instrumented (it is built without the flag) and the hot path takes no lock and allocates
// nothing: it runs at every call of every function of the program.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#define ZM_NOT_INSTRUMENTED __attribute__((no_instrument_function))

namespace {

// Far more functions than the program has: the table stays sparse and every probe short.
constexpr std::size_t kSlots = std::size_t{1} << 21;
constexpr std::size_t kMask = kSlots - 1;

std::atomic<std::uintptr_t> seen[kSlots];
std::atomic<std::uintptr_t> firstCalls[kSlots];
std::atomic<std::size_t> firstCallCount{0};
std::atomic<bool> written{false};

ZM_NOT_INSTRUMENTED std::size_t SlotOf(std::uintptr_t function) {
  return (function * 0x9E3779B97F4A7C15ull >> 20) & kMask;
}

ZM_NOT_INSTRUMENTED void Note(std::uintptr_t function) {
  for (std::size_t slot = SlotOf(function);; slot = (slot + 1) & kMask) {
    std::uintptr_t there = seen[slot].load(std::memory_order_relaxed);
    if (there == function) {
      return;
    }
    if (there == 0) {
      if (seen[slot].compare_exchange_strong(there, function)) {
        const std::size_t at = firstCallCount.fetch_add(1);
        if (at < kSlots) {
          firstCalls[at].store(function, std::memory_order_relaxed);
        }
        return;
      }
      if (there == function) {
        return;
      }
    }
  }
}

ZM_NOT_INSTRUMENTED void WriteFirstCalls() {
  const char* out = std::getenv("ZM_FIRST_CALLS_OUT");
  if (out == nullptr || written.exchange(true)) {
    return;
  }
  char path[4096];
  std::snprintf(path, sizeof(path), "%s.%d", out, static_cast<int>(getpid()));
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) {
    return;
  }
  const std::size_t count = firstCallCount.load() < kSlots ? firstCallCount.load() : kSlots;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uintptr_t function = firstCalls[i].load(std::memory_order_relaxed);
    Dl_info where{};
    if (function != 0 && dladdr(reinterpret_cast<void*>(function), &where) != 0 && where.dli_fname != nullptr) {
      std::fprintf(file, "%s %zx\n", where.dli_fname,
                   static_cast<std::size_t>(function - reinterpret_cast<std::uintptr_t>(where.dli_fbase)));
    }
  }
  std::fclose(file);
}

__attribute__((destructor)) ZM_NOT_INSTRUMENTED void WriteAtExit() { WriteFirstCalls(); }

}  // namespace

extern "C" {

ZM_NOT_INSTRUMENTED void __cyg_profile_func_enter(void* function, void*) {
  Note(reinterpret_cast<std::uintptr_t>(function));
}

ZM_NOT_INSTRUMENTED void __cyg_profile_func_exit(void*, void*) {}

// The program may end without running exit handlers; its calls of these come here first.
[[noreturn]] ZM_NOT_INSTRUMENTED void _exit(int status) {
  WriteFirstCalls();
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

[[noreturn]] ZM_NOT_INSTRUMENTED void _Exit(int status) { _exit(status); }

}  // extern "C"
