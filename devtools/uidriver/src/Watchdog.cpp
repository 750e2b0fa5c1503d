#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace uidriver {

Watchdog::Watchdog(std::chrono::seconds limit, std::function<std::string()> describeWait)
    : limit_(limit), describeWait_(std::move(describeWait)), thread_([this](std::stop_token stop) { Watch(stop); }) {}

void Watchdog::Watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (stopped_.wait_for(lock, stop, limit_, [] { return false; }) || stop.stop_requested()) {
    return;
  }
  std::fprintf(stderr, "uidriver: %s within %lld s; the run is ended\n", describeWait_().c_str(),
               static_cast<long long>(limit_.count()));
  std::fflush(nullptr);
  std::_Exit(kTimedOutStatus);
}

}  // namespace uidriver
