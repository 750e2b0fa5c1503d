// A settings store's write as the thread that makes it waits for it: the file flushed to the disk before it
// replaces the old one (the reference), and the file replaced at once with its flush left to a BackgroundSync,
// as the engine's stores and the suite's settings write at start. Each write changes one value of a store of
// the size the program keeps, so each replaces the file.

#include <string>

#include <benchmark/benchmark.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/BackgroundSync.h"
#include "suite/settings/StoreFile.h"

namespace {

using suite::settings::BackgroundSync;
using suite::settings::StoreFile;

// About the program's settings file: a dozen sections of a dozen values.
bool FillTypicalStore(StoreFile& store) {
  for (int section = 0; section < 12; ++section) {
    for (int key = 0; key < 12; ++key) {
      if (store.Set("zemro5/Section" + std::to_string(section), "Value" + std::to_string(key),
                    "C:\\Program Files\\ZEMRO Software\\Zemro\\file.ini") != ERROR_SUCCESS) {
        return false;
      }
    }
  }
  return true;
}

void TimeWrites(benchmark::State& state, BackgroundSync* sync) {
  machine::TemporaryPrefix folder;
  StoreFile store(folder.Root() / "enginesim" / "settings.ini", sync);
  if (!FillTypicalStore(store)) {
    state.SkipWithError("the store cannot be written");
    return;
  }
  int counter = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.Set("zemro5/UiStats", "GuiOpened", std::to_string(++counter)));
  }
  // Outside the timed loop: what is left to flush is the background's, not the writer's.
  if (sync != nullptr) {
    sync->Drain();
  }
}

void BM_StoreWriteFlushedInPlace(benchmark::State& state) { TimeWrites(state, nullptr); }
BENCHMARK(BM_StoreWriteFlushedInPlace)->Unit(benchmark::kMicrosecond);

void BM_StoreWriteFlushedInBackground(benchmark::State& state) {
  BackgroundSync sync;
  TimeWrites(state, &sync);
}
BENCHMARK(BM_StoreWriteFlushedInBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
