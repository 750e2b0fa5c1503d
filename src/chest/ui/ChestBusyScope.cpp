/*
 * Marks the application busy for as long as the object lives. Both messages are sent rather than
 * posted, so the main window has handled each one before the code goes on.
 */
#include "chest/ui/ChestBusyScope.h"

#include "chest/ui/ChestWindowMessages.h"
#include "win32/MessageQueue.h"

ChestBusyScope::ChestBusyScope(HWND mainWindow, UINT title) : mainWindow_(mainWindow) {
  cursor_.emplace();
  if (mainWindow_ != nullptr) {
    SendMessageW(mainWindow_, ChestWaitMessage(), kChestWaitBegin, static_cast<LPARAM>(title));
  }
}

// The message goes before the cursor comes back.
ChestBusyScope::~ChestBusyScope() {
  if (mainWindow_ != nullptr) {
    SendMessageW(mainWindow_, ChestWaitMessage(), kChestWaitEnd, 0);
  }
  cursor_.reset();
}
