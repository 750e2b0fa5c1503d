#include "TimedCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "machine/UniqueFd.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What a command's processes may take to end once the command itself has ended.
constexpr auto kStragglerGrace = std::chrono::seconds(5);
// A command that has not ended by then is killed and counts as failed; Chromium's picture of the largest pages
// takes tens of seconds on a loaded machine.
constexpr auto kCommandLimit = std::chrono::seconds(180);
// How often the command's own peak memory is read while it runs: the growth of its last such span is missed.
constexpr auto kHighWaterReading = std::chrono::milliseconds(2);

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

double CpuSeconds(const rusage& usage) {
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Adds what a reaped process used, with what it reaped itself, to the command's figures. Its peak is the larger
// of its own and its reaped descendants', so the largest over all reaped is the command's largest process.
void Count(const rusage& usage, CommandTimes& times) {
  times.cpu += CpuSeconds(usage);
  times.peakKib = std::max(times.peakKib, usage.ru_maxrss);
}

// Reaps a child that has ended, if any, and counts what it used; the pid reaped, or what wait4 said.
pid_t ReapAny(CommandTimes& times) {
  rusage usage{};
  const pid_t reaped = wait4(-1, nullptr, WNOHANG, &usage);
  if (reaped > 0) {
    Count(usage, times);
  }
  return reaped;
}

// Waits for the command's own process and counts what it used. The kernel's peak at its end takes in the
// children it waited for, so its own peak is the high-water mark read while it ran; a process that ended before
// the first reading has only the kernel's.
void ReapCommand(pid_t pid, int* status, CommandTimes& times) {
  rusage usage{};
  if (wait4(pid, status, 0, &usage) == pid) {
    Count(usage, times);
    if (times.ownPeakKib == 0) {
      times.ownPeakKib = usage.ru_maxrss;
    }
  }
}

// The process's own peak resident set so far (VmHWM, KiB; its children are not in it), 0 when it cannot be read.
long HighWaterKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      return std::stol(line.substr(6));
    }
  }
  return 0;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

// Whether the watch reported a picture closed after writing; drains what the watch holds.
bool PictureClosed(int watch) {
  alignas(inotify_event) char buffer[4096];
  bool closed = false;
  for (ssize_t length = read(watch, buffer, sizeof buffer); length > 0; length = read(watch, buffer, sizeof buffer)) {
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
      closed = closed || (name.size() > 4 && name.substr(name.size() - 4) == ".png");
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return closed;
}

// This process's children now, from the kernel's list of each of its threads.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) {
      children.insert(child);
    }
  }
  return children;
}

// Every process the command left behind comes to this one and is reaped here, so that what it used counts in
// the command's; children that were there before the command (`standing`) are not its. What outlives the grace
// span is killed with the command's process group; what left the group and still runs after a second span is
// left uncounted.
void ReapStragglers(pid_t group, const std::set<pid_t>& standing, CommandTimes& times) {
  const auto start = Clock::now();
  bool killed = false;
  while (Clock::now() - start < 2 * kStragglerGrace) {
    while (ReapAny(times) > 0) {
    }
    const std::set<pid_t> children = Children();
    if (std::includes(standing.begin(), standing.end(), children.begin(), children.end())) {
      return;
    }
    if (!killed && Clock::now() - start > kStragglerGrace) {
      kill(-group, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A process spawned from this one takes this one's peak resident set as the floor of its own (exec keeps the
// peak of the memory it replaces), so the peak is brought down to what this process holds now before each
// command; what a benchmark holds when it starts a command stays a floor under that command's figure.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

pid_t Spawn(const TimedCommand& command) {
  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment = EnvironmentWith(command.environment);
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned ? pid : -1;
}

// A watch on the folder for pictures closed in it; none (not valid) when no folder is given or it cannot be
// watched.
machine::UniqueFd WatchPictures(const std::string& folder) {
  if (folder.empty()) {
    return {};
  }
  machine::UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (watch.IsValid() && inotify_add_watch(watch.Get(), folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    watch.Reset();
  }
  return watch;
}

}  // namespace

CommandTimes Run(const TimedCommand& command) {
  CommandTimes times;
  const machine::UniqueFd watch = WatchPictures(command.pictureFolder);
  if (!command.pictureFolder.empty() && !watch.IsValid()) {
    return times;
  }
  const std::set<pid_t> standing = Children();
  ResetPeakMemory();
  const auto start = Clock::now();
  const pid_t pid = Spawn(command);
  const machine::UniqueFd ended(pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1);
  if (!ended.IsValid()) {
    return times;
  }
  int status = 0;
  for (;;) {
    pollfd watched[2] = {{ended.Get(), POLLIN, 0}, {watch.Get(), POLLIN, 0}};
    const nfds_t count = watch.IsValid() ? 2 : 1;
    const auto left = kCommandLimit - (Clock::now() - start);
    const int timeout = static_cast<int>(
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left), kHighWaterReading).count());
    times.ownPeakKib = std::max(times.ownPeakKib, HighWaterKib(pid));
    if (timeout <= 0 || (poll(watched, count, timeout) < 0 && errno != EINTR)) {
      kill(-pid, SIGKILL);
      ReapCommand(pid, &status, times);
      status = -1;
      break;
    }
    if (count == 2 && !times.toPicture && (watched[1].revents & POLLIN) != 0 && PictureClosed(watch.Get())) {
      times.toPicture = Seconds(Clock::now() - start);
    }
    if ((watched[0].revents & POLLIN) != 0) {
      ReapCommand(pid, &status, times);
      times.toEnd = Seconds(Clock::now() - start);
      break;
    }
  }
  if (watch.IsValid() && !times.toPicture && PictureClosed(watch.Get())) {
    times.toPicture = times.toEnd;
  }
  ReapStragglers(pid, standing, times);
  times.succeeded = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return times;
}
