#pragma once

// Where the framework looks for resources: the resource module (the instance unless one was set), then the
// instance.

#include "crt/WinTypes.h"

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
// The module that holds the resource: the resource module when it has it, else the instance.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
