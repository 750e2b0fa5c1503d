#pragma once

// The browser clean-up page's behaviour as far as the application's command hands it work: it keeps the
// argument for its next use and records the commands it is to run, until the clean-up page's own code comes.

#include <string>
#include <vector>

#include "behaviors/ZmBehav.h"

namespace bcu {

class BrowserCleanupFrame : public ZmBehav {
 public:
  // Registers "BrowserCleanupFrame".
  BrowserCleanupFrame();

  void SetPendingArgument(const std::u16string& argument) { pendingArgument_ = argument; }
  const std::u16string& PendingArgument() const { return pendingArgument_; }

  // Records the command's text ("word:a:b"); a command is never lost, so true.
  bool HandleCommand(ZmHtm_Command& command);
  const std::vector<std::u16string>& HandledCommands() const { return handled_; }

 private:
  std::u16string pendingArgument_;
  std::vector<std::u16string> handled_;
};

}  // namespace bcu
