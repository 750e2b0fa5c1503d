#include "ChildReaper.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {
namespace {

int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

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

ChildReaper::ChildReaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { Run(); }) {}

ChildReaper::~ChildReaper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
  thread_.join();
}

void ChildReaper::Watch(std::shared_ptr<ProcessObject> process) {
  machine::UniqueFd pidFd(OpenPidFd(process->Pid()));
  if (!pidFd.IsValid()) {
    int status = 0;
    process->Ended(::waitpid(process->Pid(), &status, 0) == process->Pid() ? ExitCodeOf(status) : 1);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    const int key = pidFd.Get();
    watched_.emplace(key, std::make_pair(std::move(pidFd), std::move(process)));
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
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
    ownedFd = std::move(found->second.first);
    process = std::move(found->second.second);
    watched_.erase(found);
  }
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(process->Pid(), &status, 0);
  } while (reaped < 0 && errno == EINTR);
  process->Ended(reaped == process->Pid() ? ExitCodeOf(status) : 1);
}

void ChildReaper::Run() {
  for (;;) {
    std::vector<pollfd> descriptors{{wake_.Get(), POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        return;
      }
      for (const auto& [fd, entry] : watched_) {
        descriptors.push_back({fd, POLLIN, 0});
      }
    }
    if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
      continue;
    }
    if ((descriptors[0].revents & POLLIN) != 0) {
      uint64_t drained = 0;
      [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &drained, sizeof drained);
    }
    for (size_t index = 1; index < descriptors.size(); ++index) {
      if (descriptors[index].revents != 0) {
        CollectEnded(descriptors[index].fd);
      }
    }
  }
}

}  // namespace shell
