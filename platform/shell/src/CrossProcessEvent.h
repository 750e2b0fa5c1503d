#pragma once

// The local face of a named event shared between processes. Its true state lives in the process that
// owns the name; here waiters see a mirror of it. SetEvent on the handle reaches the owner before it
// returns, so a process that sets an event and ends at once loses nothing.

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

  void Set() override;
  bool IsSignaled() const override;
  void Acquire() override;
  void MirrorState(bool signaled);

 private:
  std::u16string name_;
  bool manualReset_;
  bool mirror_;
  std::weak_ptr<NamedEventHub> hub_;
};

}  // namespace shell
