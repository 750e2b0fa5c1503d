/*
 * Starts a command in a process group of its own and times it, from just before the spawn to the
 * first .png file finished in its picture folder and to its end. One poll loop waits on an inotify
 * watch for the picture and on a pidfd for the end, under a single time limit. Processes left
 * behind are reaped next, and the CPU total is read last, because the kernel adds a child's time
 * only once it has been waited for.
 */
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
// A command that has not ended by then is killed and counts as failed.
constexpr auto kCommandLimit = std::chrono::seconds(60);

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Includes the descendants that those children waited for themselves; a child still running adds
// nothing.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while they
// are in use.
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
  // The watch is non-blocking, so a read that finds it empty fails and ends the loop.
  for (ssize_t length = read(watch, buffer, sizeof buffer); length > 0; length = read(watch, buffer, sizeof buffer)) {
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
      closed = closed || (name.size() > 4 && name.substr(name.size() - 4) == ".png");
      // Events vary in length: "main.png" with its null is padded to 16 bytes, which after the
      // 16-byte header makes a step of 32.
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

// Every process the command left behind comes to this one and is reaped here, so that its CPU counts in the
// children's; children that were there before the command (`standing`) are not its. What outlives the grace
// span is killed with the command's process group.
void ReapStragglers(pid_t group, const std::set<pid_t>& standing) {
  // Orphans are handed to this process because `main` made it a child subreaper; without that they
  // could be neither seen nor counted here.
  const auto start = Clock::now();
  bool killed = false;
  while (Clock::now() - start < 2 * kStragglerGrace) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::set<pid_t> children = Children();
    // Both sets are sorted, as std::includes requires. A standing child that has ended meanwhile
    // does not matter, only one that is new.
    if (std::includes(standing.begin(), standing.end(), children.begin(), children.end())) {
      return;
    }
    if (!killed && Clock::now() - start > kStragglerGrace) {
      // Sent once, after 5 seconds; the loop then has until 10 seconds to reap what was killed
      // before it gives up.
      kill(-group, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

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
  // Group 0 stands for the child's own id, which is what lets kill with the negated id reach the
  // command and its descendants in that group.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned ? pid : -1;
}

}  // namespace

CommandTimes Run(const TimedCommand& command) {
  CommandTimes times;
  const machine::UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  // The watch must exist before the spawn, or an early picture would be missed. IN_MOVED_TO
  // catches a picture written under another name and renamed.
  if (!watch.IsValid() ||
      inotify_add_watch(watch.Get(), command.pictureFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    return times;
  }
  const std::set<pid_t> standing = Children();
  const double cpuBefore = ChildrenCpuSeconds();
  const auto start = Clock::now();
  const pid_t pid = Spawn(command);
  const machine::UniqueFd ended(pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1);
  if (!ended.IsValid()) {
    return times;
  }
  int status = 0;
  for (;;) {
    pollfd watched[2] = {{watch.Get(), POLLIN, 0}, {ended.Get(), POLLIN, 0}};
    // Worked out anew on each pass, so that events do not extend the limit: after 12.5 seconds,
    // 47,500 ms remain.
    const auto left = kCommandLimit - (Clock::now() - start);
    const int timeout = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    if (timeout <= 0 || (poll(watched, 2, timeout) < 0 && errno != EINTR)) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      // Marks the killed command as failed, whatever status waitpid stored.
      status = -1;
      break;
    }
    if (!times.toPicture && (watched[0].revents & POLLIN) != 0 && PictureClosed(watch.Get())) {
      times.toPicture = Seconds(Clock::now() - start);
    }
    if ((watched[1].revents & POLLIN) != 0) {
      waitpid(pid, &status, 0);
      times.toEnd = Seconds(Clock::now() - start);
      break;
    }
  }
  // Catches a picture closed after the last look at the watch but before the command ended; the
  // end is the closest time known for it.
  if (!times.toPicture && PictureClosed(watch.Get())) {
    times.toPicture = times.toEnd;
  }
  ReapStragglers(pid, standing);
  times.cpu = ChildrenCpuSeconds() - cpuBefore;
  times.succeeded = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return times;
}
