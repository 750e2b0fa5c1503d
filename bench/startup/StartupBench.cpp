// The program's start as its user's clock sees it: zemroui started as a whole process in a machine prefix whose
// engine service already runs, from its exec to the first picture of its main window (the headless driver with
// an empty script pictures the window once it is shown, then gives the exit command), against headless
// Chromium's screenshot of a small page at the same size, started alike. The two run in pairs, one after the
// other, so that both see the same load; each side's CPU is that of every process it started (ours with what
// the engine service did meanwhile). Printed: each pair, then the minimum, median and maximum of the ratios.

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A page about as full as the program's first window: a heading, a few lines of text and boxes.
std::string WriteSmallPage(const BenchFolder& folder) {
  const std::string path = folder.Path("small.html");
  std::ofstream(path) << "<html><head><style>body { font-family: sans-serif; font-size: 13px; margin: 16px }"
                         ".tile { display: inline-block; width: 160px; height: 90px; margin: 8px; background: #e8f0e0;"
                         " border: 1px solid #90b080 }</style></head><body><h1>Your computer is protected</h1>"
                         "<p>Definitions are up to date. The last scan found no threats.</p>"
                         "<div class='tile'>Scan</div><div class='tile'>Update</div><div class='tile'>Tools</div>"
                         "</body></html>";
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

void PrintPair(int number, const Pair& pair) {
  std::printf(
      "pair %d: zemroui %.3f s to its first picture, %.3f s to its end, CPU %.3f s; Chromium %.3f s to its "
      "screenshot, %.3f s to its end, CPU %.3f s; ratio %.3f\n",
      number, *pair.ours.toPicture, pair.ours.toEnd, pair.ours.cpu, *pair.chromium.toPicture, pair.chromium.toEnd,
      pair.chromium.cpu, *pair.ours.toPicture / *pair.chromium.toPicture);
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
  for (const Pair& pair : pairs) {
    ratios.push_back(*pair.ours.toPicture / *pair.chromium.toPicture);
    cpuRatios.push_back(pair.ours.cpu / pair.chromium.cpu);
    ourPicture.push_back(*pair.ours.toPicture);
    ourCpu.push_back(pair.ours.cpu);
  }
  char goal[32];
  std::snprintf(goal, sizeof goal, " (goal <= %.2f)", kGoal);
  PrintSpread("exec of zemroui to its first main-window picture / headless Chromium's screenshot, wall", ratios, goal);
  PrintSpread("the same, CPU of every process of each side", cpuRatios, "");
  PrintSpread("zemroui to its first picture, s", ourPicture, "");
  PrintSpread("zemroui's CPU to its end with the engine service's meanwhile, s", ourCpu, "");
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
  const std::string script = folder.Path("empty-script");
  std::ofstream{script};
  const std::string page = WriteSmallPage(folder);
  const std::string ourPictures = folder.NewFolder("zemroui-pictures");
  const std::string screenshots = folder.NewFolder("chromium-screenshots");

  const TimedCommand ours{
      {prefix + "/drive_c/Program Files/ZEMRO Software/Zemro/" + std::filesystem::path(ZM_PROGRAM).filename().string()},
      {"ZM_PREFIX=" + prefix, "ZM_DRIVER_SCRIPT=" + script, "ZM_DRIVER_OUT=" + ourPictures},
      ourPictures};
  const TimedCommand chromium{
      ChromiumScreenshotCommand(page, screenshots + "/small.png", folder.Path("chromium-profile"), 800, 600),
      {},
      screenshots};
  std::printf("startup_bench: %d pairs, zemroui then headless Chromium, after one pair unmeasured\n", kPairs);
  return Measure(ours, chromium, service);
}
