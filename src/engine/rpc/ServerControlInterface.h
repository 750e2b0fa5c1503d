#pragma once

// The engine service's server-control interface: the software-health service's start, stop, state,
// properties and status subscription. Procedure numbers are the positions in the table.

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/Rpc.h"

namespace zsp::rpc {

const rpcrt::InterfaceFormat& ServerControlInterface();

}  // namespace zsp::rpc

LONG SoftHealth_State(handle_t binding, LONG* state);
LONG SoftHealth_Start(handle_t binding);
LONG SoftHealth_Stop(handle_t binding);
LONG SoftHealth_Reinitialize(handle_t binding);
LONG SoftHealth_OpenSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context);
LONG SoftHealth_CloseSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context);
void SoftHealth_WaitStatus(PRPC_ASYNC_STATE async, handle_t binding, RPC_CLIENT_CONTEXT context, LONG timeout,
                           LONG* status);
LONG SoftwareHealth_QueryProperty(handle_t binding, const char* name, unsigned char** value, LONG* length);
