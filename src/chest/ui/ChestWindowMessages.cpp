/*
 * Registers each message name on first use and answers the cached number from then on.
 */
#include "chest/ui/ChestWindowMessages.h"

#include "win32/MessageQueue.h"

UINT ChestWaitMessage() {
  static const UINT message = RegisterWindowMessageW(u"ChestWaitMsg");
  return message;
}

UINT ChestActionMessage() {
  static const UINT message = RegisterWindowMessageW(u"ChestActionMsg");
  return message;
}
