/*
 * Counts the uses in progress on one connection and keeps the mark of the last one to end, under a
 * single mutex. Each Begin needs its End. A caller takes a mark from Idle and passes it to
 * EndIfStillIdle, which compares the order, so a use that came and went in between keeps the
 * connection.
 */
#include "ConnectionActivity.h"

#include <atomic>

#include "crt/Clock.h"

namespace rpcrt {

namespace {

IdleMark Now() {
  // One counter serves all connections, so marks taken at the same tick still sort.
  static std::atomic<uint64_t> lastOrder{0};
  return {crt::CurrentClock().TickCount(), ++lastOrder};
}

}  // namespace

ConnectionActivity::ConnectionActivity() : mark_(Now()) {}

void ConnectionActivity::Begin() {
  std::lock_guard lock(mutex_);
  ++inProgress_;
}

void ConnectionActivity::End() {
  const IdleMark now = Now();
  std::lock_guard lock(mutex_);
  --inProgress_;
  mark_ = now;
}

std::optional<IdleMark> ConnectionActivity::Idle(const std::function<bool()>& quiet) const {
  std::lock_guard lock(mutex_);
  if (ending_ || inProgress_ > 0 || !quiet()) {
    return std::nullopt;
  }
  return mark_;
}

bool ConnectionActivity::EndIfStillIdle(const IdleMark& mark, const std::function<bool()>& quiet,
                                        const std::function<void()>& end) {
  std::lock_guard lock(mutex_);
  if (ending_ || inProgress_ > 0 || mark_.order != mark.order || !quiet()) {
    return false;
  }
  // Never cleared again, so at most one caller gets to run its end function.
  ending_ = true;
  end();
  return true;
}

bool ConnectionActivity::EndIf(const std::function<bool()>& due, const std::function<void()>& end) {
  std::lock_guard lock(mutex_);
  if (ending_ || !due()) {
    return false;
  }
  ending_ = true;
  end();
  return true;
}

bool ConnectionActivity::IsEnding() const {
  std::lock_guard lock(mutex_);
  return ending_;
}

}  // namespace rpcrt
