#include "browsercleanup/BrowserCleanupFrame.h"

#include "htmlui/commands/ZmHtm_Command.h"

namespace bcu {

BrowserCleanupFrame::BrowserCleanupFrame() : ZmBehav("BrowserCleanupFrame", 0) {}

bool BrowserCleanupFrame::HandleCommand(ZmHtm_Command& command) {
  handled_.push_back(command.Text());
  return true;
}

}  // namespace bcu
