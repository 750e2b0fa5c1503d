#pragma once

// kdwCmnBS's self-defence answers.

#include "crt/WinTypes.h"

// There are no cross-process window hooks here to block: answers ERROR_SUCCESS.
DWORD secPreventHookDllInjection();
// True unless a test switched self-defence off.
BOOL secIsSelfDefenseEnabled();
// True for this process and for processes whose program file lies in the suite's program folder.
BOOL secIsProcessTrusted(DWORD processId);
// True when the client connected to this server end of a named pipe is this process, or ran a program of the
// suite's program folder when the pipe took it; false for a pipe with no client.
BOOL secIsNamedPipeClientTrusted(HANDLE pipe);

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled);

}  // namespace suite::common
