/*
 * Waits on its own thread for the limit to pass or a stop request, whichever comes first.
 */
#include "Watchdog.h"

#include "uidriver/DrivenProgram.h"

namespace uidriver {

Watchdog::Watchdog(std::chrono::seconds limit, std::function<std::string()> describeWait)
    : limit_(limit), describeWait_(std::move(describeWait)), thread_([this](std::stop_token stop) { Watch(stop); }) {}

void Watchdog::Watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // The predicate is false on timeout and stop alike, so stop_requested() tells them apart.
  if (stopped_.wait_for(lock, stop, limit_, [] { return false; }) || stop.stop_requested()) {
    return;
  }
  EndRunAtOnce(kTimedOutStatus, describeWait_() + " within " + std::to_string(limit_.count()) + " s; the run is ended");
}

}  // namespace uidriver
