/*
 * Collects ended children through process descriptors, which become readable when the process
 * ends. Watch files a child under its descriptor and wakes the polling thread, which gets its
 * descriptors from WatchedFds and hands an ended one to CollectEnded. The map is shared with
 * callers' threads, so mutex_ guards it.
 */
#include "ChildReaper.h"

#include <cerrno>
#include <vector>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {
namespace {

int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A child killed by a signal gets 128 plus the signal number, so SIGKILL (9) gives 137.
DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) {
    return static_cast<DWORD>(WEXITSTATUS(status));
  }
  return WIFSIGNALED(status) ? static_cast<DWORD>(128 + WTERMSIG(status)) : 1;
}

}  // namespace

ChildReaper& ChildReaper::Instance() {
  static ChildReaper reaper;
  return reaper;
}

// thread_ is the last member, so the mutex and map its callbacks use exist before it is
// constructed.
ChildReaper::ChildReaper() : thread_([this] { return WatchedFds(); }, [this](int pidFd) { CollectEnded(pidFd); }) {}

void ChildReaper::Watch(std::shared_ptr<ProcessObject> process) {
  machine::UniqueFd pidFd(OpenPidFd(process->Pid()));
  // Without a descriptor there is nothing to poll, so this call blocks until the child ends and
  // reports it before returning.
  if (!pidFd.IsValid()) {
    int status = 0;
    process->Ended(::waitpid(process->Pid(), &status, 0) == process->Pid() ? ExitCodeOf(status) : 1);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Read before the emplace call, whose arguments move pidFd away and may be evaluated in any
    // order.
    const int key = pidFd.Get();
    watched_.emplace(key, std::make_pair(std::move(pidFd), std::move(process)));
  }
  thread_.Wake();
}

std::vector<std::shared_ptr<ProcessObject>> ChildReaper::Running() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<ProcessObject>> running;
  for (const auto& [fd, entry] : watched_) {
    running.push_back(entry.second);
  }
  return running;
}

void ChildReaper::CollectEnded(int pidFd) {
  std::shared_ptr<ProcessObject> process;
  machine::UniqueFd ownedFd;
  {
    std::lock_guard lock(mutex_);
    auto found = watched_.find(pidFd);
    if (found == watched_.end()) {
      return;
    }
    // The entry leaves the map under the lock, but waitpid and Ended run after its release, so
    // they do not hold up Watch or Running.
    ownedFd = std::move(found->second.first);
    process = std::move(found->second.second);
    watched_.erase(found);
  }
  int status = 0;
  pid_t reaped = 0;
  // A signal can interrupt the wait; without the retry the child would be reported with exit code
  // 1.
  do {
    reaped = ::waitpid(process->Pid(), &status, 0);
  } while (reaped < 0 && errno == EINTR);
  process->Ended(reaped == process->Pid() ? ExitCodeOf(status) : 1);
}

std::vector<int> ChildReaper::WatchedFds() {
  std::lock_guard lock(mutex_);
  std::vector<int> fds;
  for (const auto& [fd, entry] : watched_) {
    fds.push_back(fd);
  }
  return fds;
}

}  // namespace shell
