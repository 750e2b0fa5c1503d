// Page to PNG as a user's clock sees it: devtools' render-page and headless Chromium each started as a whole
// command to take an 800x600 picture of the same generated page of 100 to 100,000 table rows. The two run in
// pairs, ours then Chromium's, after one pair unmeasured, so that both see the same load; each side's wall time
// is its command's own, its CPU that of every process it started and its memory the peak resident set of the
// largest of them. Printed: each pair, then the minimum, median and maximum of the pairs' ratios and of each
// side's own figures. Before them render-page on an empty page, its start cost alone, and, in this process, the
// renderer's PNG encoder on a window's picture of the 3,000-row page against cairo's own PNG writer.

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/prctl.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "BenchFolder.h"
#include "HeadlessChromium.h"
#include "RatioReporter.h"
#include "Spread.h"
#include "TimedCommand.h"
#include "hlengine/Document.h"
#include "hlrender/Snapshot.h"
#include "hlrender/Views.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kEmptyPageRuns = 7;

struct PageRows {
  int rows;
  int pairs;
  const char* wallGoal;    // the wall ratio's goal, nullptr for a figure alone
  const char* memoryGoal;  // the largest processes' ratio's goal, nullptr for a figure alone
};
constexpr PageRows kPages[] = {{100, 7, "<= 0.05", nullptr},
                               {3000, 7, "<= 0.15", nullptr},
                               {10000, 5, nullptr, nullptr},
                               {100000, 5, "<= 0.30", "<= 0.5"}};

// Plain HTML and CSS that both draw alike: a heading over a scan's results, a table of file names, sizes, threats
// and actions with alternating row shades; written out as it is made, so that the largest page is never held here
// while commands run.
void WriteRowsPage(std::ostream& page, int rows) {
  page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
          "body{margin:0;font-family:\"DejaVu Sans\";font-size:12px;color:#202020;background-color:#f4f6f8}"
          "h1{font-size:15px;background-color:#1d3c6e;color:white;padding:8px 12px;margin:0}"
          "table.grid{width:100%;border-spacing:0;border:1px solid #b8c0ca;background-color:white}"
          "table.grid th{background-color:#dfe5ec;text-align:left;padding:3px 6px}"
          "table.grid td{padding:2px 6px;border-bottom:1px solid #eef1f4} tr.odd td{background-color:#f7f9fb}"
          ".threat{color:#b71c1c;font-weight:bold} .size{text-align:right}</style></head><body>"
       << "<h1>Scan results: " << rows << " objects</h1><table class=\"grid\">"
       << "<tr><th>Object</th><th>Size</th><th>Threat</th><th>Action</th></tr>";
  for (int row = 0; row < rows; ++row) {
    const bool threat = row % 7 == 0;
    page << "<tr class=\"row " << (row % 2 != 0 ? "odd" : "even") << "\" id=\"r" << row
         << "\"><td>C:\\Users\\demo\\file_" << row << ".exe</td><td class=\"size\">" << row * 37 % 9999 << " KB</td><td"
         << (threat ? " class=threat>Trojan.Sample" : ">-") << "</td><td>Skip</td></tr>";
  }
  page << "</table></body></html>";
}

std::string RowsPage(int rows) {
  std::ostringstream page;
  WriteRowsPage(page, rows);
  return page.str();
}

std::string WritePage(const BenchFolder& folder, const std::string& name, const std::string& markup) {
  const std::string path = folder.Path(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << markup;
  return path;
}

TimedCommand RenderPageCommand(const std::string& page) {
  return {{ZM_RENDER_PAGE, "--width", std::to_string(kWidth), "--height", std::to_string(kHeight), page, page + ".png"},
          {},
          {}};
}

TimedCommand ChromiumCommand(const BenchFolder& folder, const std::string& page) {
  return {ChromiumScreenshotCommand(page, page + ".chromium.png", folder.Path("chromium-profile"), kWidth, kHeight),
          {},
          {}};
}

// A window's picture of the 3,000-row page, as the program's driver and render-page encode it.
hlrender::Surface WindowPicture() {
  hlengine::Document document;
  document.LoadHtml(RowsPage(3000), u"");
  hlrender::Surface picture = hlrender::RenderDocument(document, kWidth, kHeight);
  hlrender::ForgetView(document);
  return picture;
}

void EncodePng(benchmark::State& state) {
  const hlrender::Surface picture = WindowPicture();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = hlrender::EncodePng(picture.get());
    bytes = png.size();
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
// Timed by the wall: the encoder deflates bands of rows on threads of its own, which this thread's CPU time
// leaves out.
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void ReferenceCairoWriteToPng(benchmark::State& state) {
  const hlrender::Surface picture = WindowPicture();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string png;
    cairo_surface_write_to_png_stream(picture.get(), &AppendBytes, &png);
    bytes = png.size();
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ReferenceCairoWriteToPng)->Unit(benchmark::kMillisecond);

std::string Goal(const char* goal) { return goal != nullptr ? std::string(" (goal ") + goal + ")" : std::string(); }

double Mib(long kib) { return static_cast<double>(kib) / 1024; }

// One figure of each run.
std::vector<double> Figures(const std::vector<CommandTimes>& runs,
                            const std::function<double(const CommandTimes&)>& of) {
  std::vector<double> figures;
  for (const CommandTimes& run : runs) {
    figures.push_back(of(run));
  }
  return figures;
}

// One figure of ours over the same of Chromium's, pair by pair.
std::vector<double> Ratios(const std::vector<CommandTimes>& ours, const std::vector<CommandTimes>& chromium,
                           const std::function<double(const CommandTimes&)>& of) {
  std::vector<double> ratios;
  for (size_t pair = 0; pair < ours.size(); ++pair) {
    ratios.push_back(of(ours[pair]) / of(chromium[pair]));
  }
  return ratios;
}

double Wall(const CommandTimes& run) { return run.toEnd; }
double Cpu(const CommandTimes& run) { return run.cpu; }
double PeakMib(const CommandTimes& run) { return Mib(run.peakKib); }

void PrintSide(const std::string& side, const std::vector<CommandTimes>& runs) {
  PrintSpread(side + ", wall s", Figures(runs, Wall));
  PrintSpread(side + ", CPU s of every process", Figures(runs, Cpu));
  PrintSpread(side + ", MiB at the peak of its largest process", Figures(runs, PeakMib));
}

void PrintPair(int number, const CommandTimes& ours, const CommandTimes& chromium) {
  std::printf(
      "pair %d: render-page wall %.3f s, CPU %.3f s, largest process %.0f MiB; Chromium wall %.3f s, CPU %.3f s, "
      "largest process %.0f MiB; wall ratio %.3f\n",
      number, ours.toEnd, ours.cpu, Mib(ours.peakKib), chromium.toEnd, chromium.cpu, Mib(chromium.peakKib),
      ours.toEnd / chromium.toEnd);
}

// The pairs of one page, after one unmeasured (the page and the programs' files in the page cache, Chromium's
// profile made); Chromium's side is left out when it is missing. False when a command failed.
bool MeasurePage(const BenchFolder& folder, const PageRows& page, bool withChromium) {
  const std::string rows = std::to_string(page.rows);
  const std::string file = folder.Path("rows" + rows + ".html");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    WriteRowsPage(out, page.rows);
  }
  const TimedCommand ours = RenderPageCommand(file);
  const TimedCommand chromium = ChromiumCommand(folder, file);
  std::vector<CommandTimes> ourRuns;
  std::vector<CommandTimes> chromiumRuns;
  std::printf("%s rows:\n", rows.c_str());
  for (int number = 0; number <= page.pairs; ++number) {
    const CommandTimes our = Run(ours);
    const std::optional<CommandTimes> their = withChromium ? std::optional(Run(chromium)) : std::nullopt;
    if (!our.succeeded || (their && !their->succeeded)) {
      std::printf("page_png_bench: %s rows, pair %d failed: %s\n", rows.c_str(), number,
                  our.succeeded ? "Chromium" : "render-page");
      return false;
    }
    if (number == 0) {
      continue;
    }
    ourRuns.push_back(our);
    if (their) {
      PrintPair(number, our, *their);
      chromiumRuns.push_back(*their);
    }
  }
  PrintSide("render-page, " + rows + " rows", ourRuns);
  if (!withChromium) {
    return true;
  }
  PrintSide("headless Chromium, " + rows + " rows", chromiumRuns);
  const std::string ratio = "page to PNG, render-page / headless Chromium, " + rows + " rows";
  PrintSpread(ratio + ", wall", Ratios(ourRuns, chromiumRuns, Wall), Goal(page.wallGoal));
  PrintSpread(ratio + ", CPU of every process of each side", Ratios(ourRuns, chromiumRuns, Cpu));
  PrintSpread(ratio + ", peak memory of each side's largest process", Ratios(ourRuns, chromiumRuns, PeakMib),
              Goal(page.memoryGoal));
  return true;
}

// render-page's start and end alone.
bool MeasureEmptyPage(const BenchFolder& folder) {
  const TimedCommand empty = RenderPageCommand(WritePage(folder, "empty.html", "<html><body></body></html>"));
  std::vector<CommandTimes> runs;
  for (int run = 0; run < kEmptyPageRuns; ++run) {
    runs.push_back(Run(empty));
    if (!runs.back().succeeded) {
      std::printf("page_png_bench: render-page of an empty page failed\n");
      return false;
    }
  }
  PrintSpread("render-page of an empty page, CPU s of every process", Figures(runs, Cpu), " (goal median <= 0.05)");
  PrintSpread("render-page of an empty page, wall s", Figures(runs, Wall));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const BenchFolder folder("page_png_bench");
  if (!folder.Made()) {
    std::printf("page_png_bench: no folder for the pages could be made\n");
    return 1;
  }
  const bool withChromium = ChromiumInstalled();
  if (!withChromium) {
    std::printf(
        "page_png_bench: the headless Chromium runs are left out: %s is missing "
        "(devtools/install-deps.sh --bench installs it)\n",
        kChromium);
  }
  bool measured = MeasureEmptyPage(folder);
  std::printf("page_png_bench: pairs of render-page then headless Chromium, after one pair unmeasured\n");
  for (const PageRows& page : kPages) {
    measured = MeasurePage(folder, page, withChromium) && measured;
  }
  // The encoders after the commands: the picture they work on would be a floor under each command's memory.
  std::fflush(stdout);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("EncodePng", "ReferenceCairoWriteToPng")) {
    std::printf("a window's picture to PNG / cairo's PNG writer: %.3f (goal: the fastest that stays valid)\n", *ratio);
  }

  benchmark::Shutdown();
  return measured ? 0 : 1;
}
