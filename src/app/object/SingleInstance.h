#pragma once

// One user-interface process per machine: the first start holds the suite's single-instance event; a later
// start hands its request to the first one's tray window and ends.

#include "app/object/StartupSwitches.h"
#include "crt/WinTypes.h"
#include "notify/core/TrayWindowMessages.h"

struct SingleInstanceVerdict {
  bool anotherRuns = false;
  // Wake the running instance, which then shows its window.
  bool signalIt = false;
};

// What creating the shared event answered (its handle and the last error right after) means.
SingleInstanceVerdict JudgeSingleInstanceEvent(HANDLE event, DWORD error, bool showUi);

// Creates the shared event and keeps its handle in `event`. True when another instance runs and this
// process must end: that instance has then been signalled or sent the request of `switches`.
bool CheckSingleInstance(const StartupSwitches& switches, HANDLE& event);
