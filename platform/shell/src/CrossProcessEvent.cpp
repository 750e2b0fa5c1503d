/*
 * Passes each set of a shared event to the hub and keeps the mirror that local waits read; when
 * the hub has ended, Set changes the mirror itself.
 */
#include "CrossProcessEvent.h"

#include "NamedEventHub.h"

namespace shell {
CrossProcessEvent::CrossProcessEvent(std::u16string name, bool manualReset, bool signaled,
                                     std::weak_ptr<NamedEventHub> hub)
    : win32::Event(false, false),
      name_(std::move(name)),
      manualReset_(manualReset),
      mirror_(signaled),
      hub_(std::move(hub)) {}

void CrossProcessEvent::Set() {
  if (auto hub = hub_.lock()) {
    hub->SetShared(*this);
  } else {
    MirrorState(true);
  }
}

bool CrossProcessEvent::IsSignaled() const { return mirror_; }

void CrossProcessEvent::Acquire() {
  // A wait uses up an auto-reset event only; the owner hears of it later, through the hub's queue.
  if (!manualReset_) {
    mirror_ = false;
    if (auto hub = hub_.lock()) {
      hub->QueueTaken(name_);
    }
  }
}

void CrossProcessEvent::MirrorState(bool signaled) {
  ChangeState([&] { mirror_ = signaled; });
}

}  // namespace shell
