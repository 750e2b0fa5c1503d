// The program's start as its user's clock sees it: zemroui started as a whole process in a machine prefix whose
// engine service already runs, from its exec to the first picture of its main window (the headless driver loads
// the status page through the tray, pictures the window once that page is there, then gives the exit command),
// against headless Chromium's screenshot of the same main page at the same size (its frames as inline frames, the
// status page in the contents frame), started alike. The two run in pairs, one after the other, so that both see
// the same load; each side's CPU is that of every process it started (ours with what the engine service did
// meanwhile); its memory is the peak of the program's own process (not the Chromium it starts in the background
// once its window is up), Chromium's that of its largest process. Printed: each pair, then the minimum, median and
// maximum of the ratios.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "EngineService.h"
#include "HeadlessChromium.h"
#include "Spread.h"
#include "TimedCommand.h"

extern char** environ;

namespace {

constexpr int kPairs = 7;
constexpr double kGoal = 0.10;
constexpr double kMemoryGoal = 0.15;
// What the driver does before its first picture: the status page loaded again through the tray, as a user's
// first command would.
constexpr const char* kScript = "load_page:page_status\n";

// Runs a preparing command to its end, its output discarded; whether it succeeded.
bool Prepare(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh installation with the simulated engine, the program in its program folder; empty on failure.
std::string InstallProgram(const BenchFolder& folder) {
  const std::string prefix = folder.Path("prefix");
  if (!Prepare({ZM_MKPREFIX, prefix, "--engine-library", ZM_DATA_LIBRARY, "--html-engine", ZM_ENGINE_MODULE,
                "--modules-from", ZM_PACKED_PREFIX}) ||
      !Prepare({ZM_INSTALL_PROGRAM, ZM_PROGRAM, prefix})) {
    return {};
  }
  return prefix;
}

// Replaces the one occurrence of `from` in `text`; false when it is not there.
bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) {
    return false;
  }
  text.replace(at, from.size(), to);
  return true;
}

// The program's main page as Chromium shows it: its frames as inline frames, the status page beside it as the
// contents frame's page; the page's path, empty when the main page no longer has the frames it rewrites.
std::string WriteMainPage(const BenchFolder& folder) {
  const std::filesystem::path html = ZM_HTML_FOLDER;
  std::ostringstream read;
  read << std::ifstream(html / "main_frame.html").rdbuf();
  std::string page = read.str();
  const bool rewritten = ReplaceOnce(page, R"(<frame id="contents" src="res:page_status"></frame>)",
                                     R"(<iframe id="contents" src="page_status.html" frameborder="0"></iframe>)") &&
                         ReplaceOnce(page, R"(<frame id="upsell_frame"></frame>)",
                                     R"(<iframe id="upsell_frame" frameborder="0"></iframe>)") &&
                         page.find("<frame") == std::string::npos;
  std::error_code copied;
  std::filesystem::copy_file(html / "page_status.html", folder.Path("page_status.html"), copied);
  if (!rewritten || copied) {
    return {};
  }
  const std::string path = folder.Path("main_frame.html");
  std::ofstream(path) << page;
  return path;
}

struct Pair {
  CommandTimes ours;
  CommandTimes chromium;
};

// Ours then Chromium's; ours counts the engine service's CPU during its run.
Pair RunPair(const TimedCommand& ours, const TimedCommand& chromium, const EngineService& service) {
  Pair pair;
  const double serviceBefore = service.CpuSeconds();
  pair.ours = Run(ours);
  pair.ours.cpu += service.CpuSeconds() - serviceBefore;
  pair.chromium = Run(chromium);
  return pair;
}

double Mib(long kib) { return static_cast<double>(kib) / 1024; }

void PrintPair(int number, const Pair& pair) {
  std::printf(
      "pair %d: zemroui %.3f s to its first picture, %.3f s to its end, CPU %.3f s, %.1f MiB; Chromium %.3f s to its "
      "screenshot, %.3f s to its end, CPU %.3f s, largest process %.1f MiB; ratio %.3f\n",
      number, *pair.ours.toPicture, pair.ours.toEnd, pair.ours.cpu, Mib(pair.ours.ownPeakKib), *pair.chromium.toPicture,
      pair.chromium.toEnd, pair.chromium.cpu, Mib(pair.chromium.peakKib),
      *pair.ours.toPicture / *pair.chromium.toPicture);
}

std::string Goal(double goal) {
  char text[32];
  std::snprintf(text, sizeof text, " (goal <= %.2f)", goal);
  return text;
}

bool Complete(const CommandTimes& times) { return times.succeeded && times.toPicture.has_value(); }

int Measure(const TimedCommand& ours, const TimedCommand& chromium, const EngineService& service) {
  // Once each before the measured pairs: the files in the page cache, Chromium's profile made, the
  // installation's one-time requests of a first start used up.
  RunPair(ours, chromium, service);
  std::vector<Pair> pairs;
  for (int number = 1; number <= kPairs; ++number) {
    const Pair pair = RunPair(ours, chromium, service);
    if (!Complete(pair.ours) || !Complete(pair.chromium)) {
      std::printf("startup_bench: pair %d failed: %s\n", number, Complete(pair.ours) ? "Chromium" : "zemroui");
      return 1;
    }
    PrintPair(number, pair);
    pairs.push_back(pair);
  }
  std::vector<double> ratios;
  std::vector<double> cpuRatios;
  std::vector<double> ourPicture;
  std::vector<double> ourCpu;
  std::vector<double> memoryRatios;
  std::vector<double> ourMemory;
  for (const Pair& pair : pairs) {
    ratios.push_back(*pair.ours.toPicture / *pair.chromium.toPicture);
    cpuRatios.push_back(pair.ours.cpu / pair.chromium.cpu);
    ourPicture.push_back(*pair.ours.toPicture);
    ourCpu.push_back(pair.ours.cpu);
    memoryRatios.push_back(static_cast<double>(pair.ours.ownPeakKib) / static_cast<double>(pair.chromium.peakKib));
    ourMemory.push_back(Mib(pair.ours.ownPeakKib));
  }
  PrintSpread("exec of zemroui to its first main-window picture / headless Chromium's screenshot, wall", ratios,
              Goal(kGoal));
  PrintSpread("the same, CPU of every process of each side", cpuRatios, "");
  PrintSpread("peak memory to its end: zemroui's own process / Chromium's largest process", memoryRatios,
              Goal(kMemoryGoal));
  PrintSpread("zemroui to its first picture, s", ourPicture, "");
  PrintSpread("zemroui's CPU to its end with the engine service's meanwhile, s", ourCpu, "");
  PrintSpread("zemroui's peak memory, MiB", ourMemory, "");
  return 0;
}

}  // namespace

int main() {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (!ChromiumInstalled()) {
    std::printf("startup_bench: not run: %s is missing (devtools/install-deps.sh --bench installs it)\n", kChromium);
    return 0;
  }
  const BenchFolder folder("startup_bench");
  const std::string prefix = folder.Made() ? InstallProgram(folder) : std::string();
  if (prefix.empty()) {
    std::printf("startup_bench: the machine prefix could not be made\n");
    return 1;
  }
  const EngineService service(ZM_ENGINESIM_RPCD, prefix);
  if (!service.Ready()) {
    std::printf("startup_bench: the engine service did not start\n");
    return 1;
  }
  const std::string script = folder.Path("script");
  std::ofstream(script) << kScript;
  const std::string page = WriteMainPage(folder);
  if (page.empty()) {
    std::printf("startup_bench: the main page no longer has the frames Chromium's copy of it rewrites\n");
    return 1;
  }
  const std::string ourPictures = folder.NewFolder("zemroui-pictures");
  const std::string screenshots = folder.NewFolder("chromium-screenshots");

  const TimedCommand ours{
      {prefix + "/drive_c/Program Files/ZEMRO Software/Zemro/" + std::filesystem::path(ZM_PROGRAM).filename().string()},
      {"ZM_PREFIX=" + prefix, "ZM_DRIVER_SCRIPT=" + script, "ZM_DRIVER_OUT=" + ourPictures},
      ourPictures};
  const TimedCommand chromium{
      ChromiumScreenshotCommand(page, screenshots + "/main.png", folder.Path("chromium-profile"), 800, 600),
      {},
      screenshots};
  std::printf("startup_bench: %d pairs, zemroui then headless Chromium, after one pair unmeasured\n", kPairs);
  return Measure(ours, chromium, service);
}
