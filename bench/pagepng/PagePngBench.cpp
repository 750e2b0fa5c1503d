// Page to PNG as a user runs it: devtools' render-page and headless Chromium each started as a whole command
// to take an 800x600 picture of the same generated page of 100 to 100,000 table rows, and render-page started
// on an empty page, which is its start cost alone. A command's CPU is that of every process it started. Beside
// them, in this process, the renderer's PNG encoder on a window's picture of the 3,000-row page against
// cairo's own PNG writer.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "RatioReporter.h"
#include "hlengine/Document.h"
#include "hlrender/Snapshot.h"
#include "hlrender/Views.h"

extern char** environ;

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// What a command's processes may take to end once the command itself has ended.
constexpr auto kStragglerGrace = std::chrono::seconds(5);

struct PageRows {
  int rows;
  int repetitions;
  const char* goal;  // the CPU ratio's goal, nullptr for a figure alone
};
constexpr PageRows kPages[] = {{100, 5, "<= 0.08"}, {3000, 5, "<= 0.2"}, {10000, 3, nullptr}, {100000, 3, "<= 0.5"}};

// The folder for the pages, the pictures and Chromium's profile, removed with everything in it at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "page_png_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

BenchFolder* gFolder = nullptr;

// Plain HTML and CSS that both draw alike: a table of file names, sizes and states.
std::string RowsPage(int rows) {
  std::string page =
      "<html><head><style>body { margin: 0; font-family: sans-serif; font-size: 12px }"
      "table { width: 100%; border-spacing: 0 } td { padding: 1px 4px; border-bottom: 1px solid #e0e0e0 }"
      ".state { color: green }</style></head><body><table>";
  for (int row = 0; row < rows; ++row) {
    const std::string n = std::to_string(row);
    page += "<tr id='r" + n + "'><td>file_" + n + ".exe</td><td>" + std::to_string(row * 37 % 100000) +
            " KB</td><td class='state'>ok</td></tr>";
  }
  return page + "</table></body></html>";
}

std::string WritePage(const std::string& name, const std::string& markup) {
  const std::string path = gFolder->File(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << markup;
  return path;
}

std::string RowsPageFile(int rows) { return WritePage("rows" + std::to_string(rows) + ".html", RowsPage(rows)); }

double CpuSeconds(const rusage& usage) {
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return CpuSeconds(usage);
}

// Every process the command left behind comes to this one (a subreaper) and is reaped here, so that its CPU
// counts in the children's. What outlives the grace span is killed with the command's process group; what left
// the group and still runs after a second span is left uncounted.
void ReapStragglers(pid_t group) {
  const auto start = std::chrono::steady_clock::now();
  bool killed = false;
  while (std::chrono::steady_clock::now() - start < 2 * kStragglerGrace) {
    const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0 && errno == ECHILD) {
      return;
    }
    if (reaped > 0) {
      continue;
    }
    if (!killed && std::chrono::steady_clock::now() - start > kStragglerGrace) {
      kill(-group, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct CommandCost {
  bool succeeded = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
};

// Runs the command in a process group of its own, its output discarded; the wall time is the command's own,
// the CPU that of all its processes.
CommandCost Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  CommandCost cost;
  const double cpuBefore = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (!spawned) {
    return cost;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ReapStragglers(pid);
  cost.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
  cost.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

std::vector<std::string> RenderPageCommand(const std::string& page) {
  return {ZM_RENDER_PAGE, "--width", std::to_string(kWidth), "--height", std::to_string(kHeight), page, page + ".png"};
}

std::vector<std::string> ChromiumCommand(const std::string& page) {
  std::vector<std::string> command = {kChromium, "--headless", "--screenshot=" + page + ".chromium.png",
                                      "--window-size=" + std::to_string(kWidth) + "," + std::to_string(kHeight),
                                      "--user-data-dir=" + gFolder->File("chromium-profile")};
  // Chromium refuses to start its sandbox as root.
  if (geteuid() == 0) {
    command.emplace_back("--no-sandbox");
  }
  command.push_back("file://" + page);
  return command;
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
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);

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

// The command's CPU as the benchmark's time, its wall time as a counter.
void MeasureCommand(benchmark::State& state, const std::vector<std::string>& command) {
  for (auto _ : state) {
    const CommandCost cost = Run(command);
    if (!cost.succeeded) {
      state.SkipWithError(("failed: " + command[0]).c_str());
      return;
    }
    state.SetIterationTime(cost.cpuSeconds);
    state.counters["wall_ms"] = cost.wallSeconds * 1000;
  }
}

// Keeps each median's wall time beside the CPU time the ratio reporter keeps.
class CommandReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto wall = run.counters.find("wall_ms");
      if (run.aggregate_name == "median" && wall != run.counters.end()) {
        wallMs_[run.run_name.function_name] = wall->second.value;
      }
    }
    RatioReporter::ReportRuns(runs);
  }

  std::optional<double> WallRatio(const std::string& measured, const std::string& reference) const {
    const auto ours = wallMs_.find(measured);
    const auto theirs = wallMs_.find(reference);
    if (ours == wallMs_.end() || theirs == wallMs_.end() || theirs->second <= 0) {
      return std::nullopt;
    }
    return ours->second / theirs->second;
  }

 private:
  std::map<std::string, double> wallMs_;
};

void Register(const std::string& name, std::vector<std::string> command, int repetitions) {
  benchmark::RegisterBenchmark(name.c_str(), [command](benchmark::State& state) { MeasureCommand(state, command); })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

// Both commands once before the measured runs: the programs' files in the page cache, Chromium's profile made.
void WarmUp(const std::string& page, bool withChromium) {
  Run(RenderPageCommand(page));
  if (withChromium) {
    Run(ChromiumCommand(page));
  }
}

void PrintRatios(const CommandReporter& reporter) {
  for (const PageRows& page : kPages) {
    const std::string rows = std::to_string(page.rows);
    const auto cpu = reporter.Ratio("RenderPage/" + rows, "Chromium/" + rows);
    const auto wall = reporter.WallRatio("RenderPage/" + rows, "Chromium/" + rows);
    if (cpu && wall) {
      std::printf("page to PNG, render-page / headless Chromium, %s rows: CPU %.3f%s%s%s, wall %.3f\n", rows.c_str(),
                  *cpu, page.goal ? " (goal " : "", page.goal ? page.goal : "", page.goal ? ")" : "", *wall);
    }
  }
  if (const auto ratio = reporter.Ratio("EncodePng", "ReferenceCairoWriteToPng")) {
    std::printf("a window's picture to PNG / cairo's PNG writer: %.3f (goal: the fastest that stays valid)\n", *ratio);
  }
  if (const auto empty = reporter.Time("RenderPage/empty")) {
    std::printf("render-page of an empty page: %.3f s of CPU (goal <= 0.05)\n", *empty / 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  BenchFolder folder;
  gFolder = &folder;
  const bool withChromium = access(kChromium, X_OK) == 0;
  if (!withChromium) {
    std::printf(
        "page_png_bench: the headless Chromium rows are not run: %s is missing "
        "(devtools/install-deps.sh --bench installs it)\n",
        kChromium);
  }
  Register("RenderPage/empty", RenderPageCommand(WritePage("empty.html", "<html><body></body></html>")), 7);
  for (const PageRows& page : kPages) {
    const std::string file = RowsPageFile(page.rows);
    const std::string rows = std::to_string(page.rows);
    Register("RenderPage/" + rows, RenderPageCommand(file), page.repetitions);
    if (withChromium) {
      Register("Chromium/" + rows, ChromiumCommand(file), page.repetitions);
    }
  }
  WarmUp(RowsPageFile(kPages[0].rows), withChromium);
  std::printf("page_png_bench: Time is the CPU of all of a command's processes, wall_ms its own wall time\n");
  CommandReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
