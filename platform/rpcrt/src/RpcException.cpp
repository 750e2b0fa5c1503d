/*
 * Reports a status by throwing it as an RpcException, so control never returns to the caller.
 */
#include "rpcrt/RpcException.h"

void RpcRaiseException(RPC_STATUS status) { throw rpcrt::RpcException(status); }
