#pragma once

// kdwCmnBS's self-defence answers.

#include "crt/WinTypes.h"

namespace machine {
class PeerProcess;
}

// There are no cross-process window hooks here to block: answers ERROR_SUCCESS.
DWORD secPreventHookDllInjection();
// True unless a test switched self-defence off.
BOOL secIsSelfDefenseEnabled();
// Every local endpoint that trusts a peer by its program asks this: true for this process, and for a process
// that ran a program of the suite's program folder when it was taken and runs it still, untraced
// (machine::PeerProcess::Unchanged). Endpoints take the peer when it connects and ask once its request is read,
// and they drop a connection on which another process writes.
BOOL secIsPeerTrusted(const machine::PeerProcess* peer);
// The running process `processId`, taken now and judged by secIsPeerTrusted.
BOOL secIsProcessTrusted(DWORD processId);
// The client connected to this server end of a named pipe, as the pipe took it, judged by secIsPeerTrusted;
// false for a pipe with no client.
BOOL secIsNamedPipeClientTrusted(HANDLE pipe);

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled);

}  // namespace suite::common
