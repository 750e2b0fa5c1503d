/*
 * Times the engine against litehtml on the same two generated pages, and beside that measures the
 * heap a large DOM keeps and the speed of compiling and running selectors. Each page is generated
 * once and shared by the benchmarks that use it. The reporter collects the times while the
 * benchmarks run; main then looks them up by name and prints the comparisons. The memory figure
 * travels separately, through a global that its benchmark sets.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <litehtml/litehtml.h>
#include <malloc.h>

#include "BenchPages.h"
#include "NullContainer.h"
#include "RatioReporter.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"

namespace {

constexpr int kTableRows = 100000;
constexpr int kMixedElements = 3000;
constexpr int kQueries = 10000;

// Generated on the first call. Callers fetch the page before their timed loop, so making it is
// never part of a result.
const std::string& Table() {
  static const std::string page = hlengine::bench::TablePage(kTableRows);
  return page;
}

const std::string& Mixed() {
  static const std::string page = hlengine::bench::MixedPage(kMixedElements);
  return page;
}

void ParseWithEngine(benchmark::State& state, const std::string& page) {
  for (auto _ : state) {
    // The document lives for one iteration, so the time covers taking it down as well as parsing.
    hlengine::Document document;
    document.LoadHtml(page, u"bench:page.htm");
    benchmark::DoNotOptimize(document.Root());
  }
}

void ParseWithLitehtml(benchmark::State& state, const std::string& page) {
  // Container and context are handed over as plain pointers and so have to outlive the documents.
  // The master sheet is parsed once, outside the timing.
  hlengine::bench::NullContainer container;
  litehtml::context context;
  context.load_master_stylesheet(hlengine::bench::ReferenceMasterSheet());
  for (auto _ : state) {
    auto document = litehtml::document::createFromString(page.c_str(), &container, &context);
    benchmark::DoNotOptimize(document.get());
  }
}

void BM_Table100k_Engine(benchmark::State& state) { ParseWithEngine(state, Table()); }
void BM_Table100k_Litehtml(benchmark::State& state) { ParseWithLitehtml(state, Table()); }
void BM_Page3000_Engine(benchmark::State& state) { ParseWithEngine(state, Mixed()); }
void BM_Page3000_Litehtml(benchmark::State& state) { ParseWithLitehtml(state, Mixed()); }

// What the DOM of the big table keeps per row, counted as the heap sees it (slot rounding and chunk headers
// included); a figure beside the parse times.
double gBytesPerRow = 0;

double AllocatedBytes() {
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so both
  // are needed.
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

void BM_Table100k_EngineMemory(benchmark::State& state) {
  const std::string& page = Table();
  for (auto _ : state) {
    const double before = AllocatedBytes();
    hlengine::Document document;
    document.LoadHtml(page, u"bench:page.htm");
    // Read while the document is still alive; after the closing brace its memory would be given
    // back. The page text was made before the first reading and so does not count.
    gBytesPerRow = (AllocatedBytes() - before) / kTableRows;
  }
}

void BM_Page3000_10000Queries(benchmark::State& state) {
  hlengine::Document document;
  document.LoadHtml(Mixed(), u"bench:page.htm");
  const auto& selectors = hlengine::bench::QuerySelectors();
  for (auto _ : state) {
    size_t found = 0;
    for (int query = 0; query < kQueries; ++query) {
      // Compiling is part of each query's time. The result is used unchecked, so each selector in
      // the list has to compile. With 16 selectors, 10000 queries run each one 625 times.
      const auto compiled = hlengine::SelectorList::Compile(selectors[static_cast<size_t>(query) % selectors.size()]);
      hlengine::ForEachMatch(*document.Root(), *compiled, [&](hlengine::Element&) {
        ++found;
        return false;
      });
    }
    benchmark::DoNotOptimize(found);
  }
}

// First: the node pool keeps what earlier documents gave back, and a later page would reuse it unseen.
BENCHMARK(BM_Table100k_EngineMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Table100k_Engine)->Unit(benchmark::kMillisecond);
// A single parse, so this figure is one run's time and not an average.
BENCHMARK(BM_Table100k_Litehtml)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Page3000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page3000_Litehtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page3000_10000Queries)->Unit(benchmark::kMillisecond);

// One line per page: both times and how our engine's compares with litehtml's.
void PrintRatio(const RatioReporter& reporter, const char* page, const std::string& engine,
                const std::string& reference) {
  const auto ours = reporter.Time(engine);
  const auto theirs = reporter.Time(reference);
  // A benchmark left out by a filter has no time, and then no line is printed. The last test
  // guards the division.
  if (!ours || !theirs || *ours <= 0) {
    return;
  }
  // With 50 ms against 200 ms this prints 0.250 and 4.0x.
  std::printf("%s: engine %.2f ms, litehtml %.2f ms, engine takes %.3f of litehtml's time (%.1fx faster)\n", page,
              *ours, *theirs, *ours / *theirs, *theirs / *ours);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "100,000-row table", "BM_Table100k_Engine", "BM_Table100k_Litehtml");
  PrintRatio(reporter, "3,000-element page", "BM_Page3000_Engine", "BM_Page3000_Litehtml");
  // Still zero when the memory benchmark did not run.
  if (gBytesPerRow > 0) {
    std::printf("100,000-row table: the DOM keeps %.0f bytes per row\n", gBytesPerRow);
  }
  benchmark::Shutdown();
  return 0;
}
