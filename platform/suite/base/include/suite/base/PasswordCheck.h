#pragma once

// The base library's test of a settings password, for services that take a caller's password.

#include "crt/WinTypes.h"

// Nonzero when `password` is the settings password the engine keeps in the machine's settings store. Without a
// stored password nothing matches: a service that asks for one then refuses every caller that needs it.
BOOL basResPwdCheck(LPCWSTR password);
