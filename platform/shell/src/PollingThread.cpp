/*
 * Runs the owner's callbacks on a thread of its own, with an eventfd in the polled set to
 * interrupt the wait.
 */
#include "PollingThread.h"

#include <cstdint>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace shell {

PollingThread::PollingThread(Watched watched, Ready ready)
    : watched_(std::move(watched)),
      ready_(std::move(ready)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread_([this] { Run(); }) {}

PollingThread::~PollingThread() {
  // Set before waking; otherwise the thread could drain the wake-up, see no stop and sleep again.
  stopping_ = true;
  Wake();
  thread_.join();
}

void PollingThread::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

// One read resets the counter, so several wake-ups merge into one round.
void PollingThread::Drain() {
  uint64_t drained = 0;
  [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &drained, sizeof drained);
}

void PollingThread::Run() {
  while (!stopping_) {
    std::vector<pollfd> descriptors{{wake_.Get(), POLLIN, 0}};
    for (const int fd : watched_()) {
      descriptors.push_back({fd, POLLIN, 0});
    }
    if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
      continue;
    }
    if ((descriptors[0].revents & POLLIN) != 0) {
      Drain();
    }
    for (size_t index = 1; index < descriptors.size(); ++index) {
      // Hang-ups and errors count as ready too, not just input.
      if (descriptors[index].revents != 0) {
        ready_(descriptors[index].fd);
      }
    }
  }
}

}  // namespace shell
