#pragma once

// kdwCmnBS's shared events and mutexes, numbered by the suite (0x40031 single instance, 0x40008 engine
// ready ...). One number is one named object of the machine: an event reaches every process of the prefix, and
// so does a mutex (a live process's hold excludes every other; a killed holder's hold is gone). Events reset
// themselves when a wait ends.

#include "crt/WinTypes.h"
#include "win32/Event.h"

// With `openOnly` 0 the event is created, or, when a live process holds it, opened with the last error
// ERROR_ALREADY_EXISTS; with 1 only an existing event is opened (null and ERROR_FILE_NOT_FOUND otherwise).
HANDLE secCreateSharedEvent(LPSECURITY_ATTRIBUTES attributes, DWORD id, DWORD openOnly);
// Null and ERROR_FILE_NOT_FOUND when no live process holds the event.
HANDLE secOpenSharedEvent(DWORD access, DWORD id);
// Whatever the attributes say, only the user and its group (the engine service's) may take the mutex.
// ERROR_ALREADY_EXISTS when this process holds a handle to it already; with `initialOwner` the calling thread
// takes it if it is free.
HANDLE secCreateSharedMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, DWORD id, DWORD reserved);

// kdwCmnOS's attributes for objects every account may use.
LPSECURITY_ATTRIBUTES dep_secGetPublicSecurity();
