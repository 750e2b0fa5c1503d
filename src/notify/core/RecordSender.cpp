/*
 * Takes sender process 0 as this process, any other as foreign.
 */
#include "notify/core/RecordSender.h"

#include "win32/MessageSender.h"

namespace notify {

bool RecordComesFromThisProcess() { return win32::CurrentMessageSenderProcess() == 0; }

}  // namespace notify
