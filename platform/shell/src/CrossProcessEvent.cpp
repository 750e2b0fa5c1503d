#include "CrossProcessEvent.h"

#include "NamedEventHub.h"

namespace shell {
namespace {

thread_local bool t_isForwarder = false;

}  // namespace

CrossProcessEvent::CrossProcessEvent(std::u16string name, bool manualReset, bool signaled,
                                     std::weak_ptr<NamedEventHub> hub)
    : win32::Event(false, false),
      name_(std::move(name)),
      manualReset_(manualReset),
      mirror_(signaled),
      hub_(std::move(hub)) {}

void CrossProcessEvent::BecomeForwarder() { t_isForwarder = true; }

bool CrossProcessEvent::IsSignaled() const { return t_isForwarder ? win32::Event::IsSignaled() : mirror_; }

void CrossProcessEvent::Acquire() {
  if (t_isForwarder) {
    win32::Event::Acquire();
    return;
  }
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
