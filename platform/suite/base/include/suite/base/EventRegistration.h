#pragma once

// kdhBase's listening side of the suite's numbered events (notEventId sets them): a registration watches one
// event for every process of the prefix and calls its callback on a thread of the library each time the event is
// set. Callbacks must be short; a window owner posts itself a message and returns.

#include "crt/WinTypes.h"

using NotificationCallback = void (*)(DWORD eventId, void* context);
using NotificationRegistration = struct NotificationRegistrationRecord*;

// Counted: each initialisation wants its free. ERROR_SUCCESS.
DWORD notInit();
DWORD notFree();

// Null with the last error ERROR_NOT_READY before notInit, ERROR_INVALID_PARAMETER without a callback, or the
// error of the shared event. The flags are not used.
NotificationRegistration notAddEventId(DWORD eventId, DWORD flags, NotificationCallback callback, void* context);
// Ends the watch and waits for a callback that is running; never call it from the callback. Null does nothing.
DWORD notRemEvent(NotificationRegistration registration);
