/*
 * Frees a context record on the client side and nulls the caller's handle.
 */
#include "ClientContext.h"

#include "rpcrt/Rpc.h"

void RpcSsDestroyClientContext(RPC_CLIENT_CONTEXT* context) {
  if (!context) {
    return;
  }
  delete static_cast<rpcrt::ClientContextRecord*>(*context);
  *context = nullptr;
}
