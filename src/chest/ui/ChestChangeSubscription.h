#pragma once

// The chest list's watch on the suite's chest-changed event (0x40057): the suite's base library and its event
// notifications, initialised for the list and freed with it. The event arrives on the notification library's
// thread, which only posts "ChestActionMsg" (1, 0) to the list's window.

#include "crt/WinTypes.h"
#include "suite/base/EventRegistration.h"

class ChestChangeSubscription {
 public:
  ChestChangeSubscription() = default;
  ~ChestChangeSubscription();
  ChestChangeSubscription(const ChestChangeSubscription&) = delete;
  ChestChangeSubscription& operator=(const ChestChangeSubscription&) = delete;

  // False after telling the user in a message box owned by `window` why the list will not follow the chest.
  bool Subscribe(HWND window);

 private:
  bool baseInitialised_ = false;
  bool notificationsInitialised_ = false;
  NotificationRegistration registration_ = nullptr;
};
