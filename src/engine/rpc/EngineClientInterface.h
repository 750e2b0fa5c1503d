/*
 * Declares the stubs in the global namespace. Those returning LONG block until the service answers
 * and give its result; those returning void only start a call, whose result comes with its
 * completion. Failures of the call itself are raised as exceptions, so callers wrap the stubs in
 * invokeGuarded.
 */
#pragma once

// The engine service's engine-client interface: the products the software-health service manages.
// Procedure numbers are the positions in the table.

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/Rpc.h"

namespace zsp::rpc {

const rpcrt::InterfaceFormat& EngineClientInterface();

}  // namespace zsp::rpc

void DiscoverProducts(PRPC_ASYNC_STATE async, handle_t binding, LONG timeout, const char* text);
// A buffer handed out through ids belongs to the caller, who frees it, also when the result is not
// 0.
LONG QueryProductIds(handle_t binding, unsigned char** ids, LONG* length);
LONG QueryProductProperty(handle_t binding, const char* productId, const char* propName, unsigned char** value,
                          LONG* length);
LONG QueryProductProperties(handle_t binding, const char* productId, unsigned char** properties, LONG* length);
LONG UpdateProductProperty(handle_t binding, const char* productId, const char* propName, const char* propValue);
LONG SendProductMessage(handle_t binding, const char* productId, const char* message);
LONG OpenSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context);
LONG CloseSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context);
void WaitNotification(PRPC_ASYNC_STATE async, handle_t binding, RPC_CLIENT_CONTEXT context, LONG timeout,
                      unsigned char** text, LONG* length);
