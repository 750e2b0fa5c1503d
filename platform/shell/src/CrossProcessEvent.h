#pragma once

// The local face of a named event shared between processes. Its true state lives in the process that
// owns the name; here waiters see a mirror of it. SetEvent on the handle only fills the base event,
// used as a mailbox that the hub's forwarder thread empties and passes on to the owner.

#include <atomic>
#include <memory>
#include <string>

#include "win32/Event.h"

namespace shell {

class NamedEventHub;

class CrossProcessEvent : public win32::Event {
 public:
  CrossProcessEvent(std::u16string name, bool manualReset, bool signaled, std::weak_ptr<NamedEventHub> hub);

  const std::u16string& Name() const { return name_; }
  bool ManualReset() const { return manualReset_; }

  bool IsSignaled() const override;
  void Acquire() override;
  void MirrorState(bool signaled);

  // Marks the calling thread as the forwarder, which sees the mailbox instead of the mirror.
  static void BecomeForwarder();

 private:
  std::u16string name_;
  bool manualReset_;
  bool mirror_;
  std::weak_ptr<NamedEventHub> hub_;
};

}  // namespace shell
