#pragma once

// kdwCmnBS's self-defence answers.

#include "crt/WinTypes.h"

// There are no cross-process window hooks here to block: answers ERROR_SUCCESS.
DWORD secPreventHookDllInjection();
// True unless a test switched self-defence off.
BOOL secIsSelfDefenseEnabled();
// True for this process and for processes whose program file lies in the suite's program folder.
BOOL secIsProcessTrusted(DWORD processId);

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled);

}  // namespace suite::common
