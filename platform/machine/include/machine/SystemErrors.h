#pragma once

// The home platform's error codes for what the machine reports: errno values, and the exceptions that
// must not leave a C function.

#include "crt/WinTypes.h"

namespace machine {

DWORD ErrorFromErrno(int error);

// Called in a catch block: the code of the exception in flight.
DWORD ErrorOfCurrentException();

}  // namespace machine
