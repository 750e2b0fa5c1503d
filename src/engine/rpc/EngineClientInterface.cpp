/*
 * Describes the interface to the runtime as a table and turns each C++ call into a procedure
 * number plus an argument list. The runtime gets both through one shared descriptor, which also
 * carries the allocator for buffers it hands out. The numbers written in the stubs index the
 * table, so rows and stubs must change together, in the same order as the service's procedures.
 */
#include "engine/rpc/EngineClientInterface.h"

#include "engine/rpc/RpcMemory.h"
#include "rpcrt/ClientCall.h"

namespace zsp::rpc {

using rpcrt::Param;

const rpcrt::InterfaceFormat& EngineClientInterface() {
  // The flag is true for the two rows whose stubs go through AsyncClientCall. The parameter kinds
  // follow the stub's argument list without the binding, and one OutBytes stands for a buffer and
  // its length: row 2 lists three kinds for productId, propName and the pair value/length.
  static const rpcrt::InterfaceFormat format{
      {0xdbe95f8e, 0x2be7, 0x4b70, {0x96, 0xf3, 0x36, 0x9b, 0xe2, 0x7f, 0xa4, 0x32}},
      1,
      0,
      {
          {"DiscoverProducts", true, {Param::InLong, Param::InString}},
          {"QueryProductIds", false, {Param::OutBytes}},
          {"QueryProductProperty", false, {Param::InString, Param::InString, Param::OutBytes}},
          {"QueryProductProperties", false, {Param::InString, Param::OutBytes}},
          {"UpdateProductProperty", false, {Param::InString, Param::InString, Param::InString}},
          {"SendProductMessage", false, {Param::InString, Param::InString}},
          {"OpenSubscription", false, {Param::OutContext}},
          {"CloseSubscription", false, {Param::InOutContext}},
          {"WaitNotification", true, {Param::InContext, Param::InLong, Param::OutBytes}},
      }};
  return format;
}

namespace {

const rpcrt::StubDescriptor& Stub() {
  static const rpcrt::StubDescriptor stub{&EngineClientInterface(), RpcAllocate, RpcFree};
  return stub;
}

}  // namespace

}  // namespace zsp::rpc

using zsp::rpc::Stub;

// Returns nothing, because the procedure's result arrives only when the asynchronous call is
// completed.
void DiscoverProducts(PRPC_ASYNC_STATE async, handle_t binding, LONG timeout, const char* text) {
  rpcrt::AsyncClientCall(Stub(), 0, async, binding, {timeout, text});
}

LONG QueryProductIds(handle_t binding, unsigned char** ids, LONG* length) {
  return rpcrt::ClientCall(Stub(), 1, binding, {rpcrt::OutBytes{ids, length}});
}

LONG QueryProductProperty(handle_t binding, const char* productId, const char* propName, unsigned char** value,
                          LONG* length) {
  return rpcrt::ClientCall(Stub(), 2, binding, {productId, propName, rpcrt::OutBytes{value, length}});
}

LONG QueryProductProperties(handle_t binding, const char* productId, unsigned char** properties, LONG* length) {
  return rpcrt::ClientCall(Stub(), 3, binding, {productId, rpcrt::OutBytes{properties, length}});
}

LONG UpdateProductProperty(handle_t binding, const char* productId, const char* propName, const char* propValue) {
  return rpcrt::ClientCall(Stub(), 4, binding, {productId, propName, propValue});
}

LONG SendProductMessage(handle_t binding, const char* productId, const char* message) {
  return rpcrt::ClientCall(Stub(), 5, binding, {productId, message});
}

// The context goes by pointer here and when closing, since both procedures write it;
// WaitNotification only reads it and takes it by value.
LONG OpenSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context) {
  return rpcrt::ClientCall(Stub(), 6, binding, {context});
}

LONG CloseSubscription(handle_t binding, RPC_CLIENT_CONTEXT* context) {
  return rpcrt::ClientCall(Stub(), 7, binding, {context});
}

// text and length are filled in after this returns, so what they point to must stay in place until
// the call has completed or been cancelled.
void WaitNotification(PRPC_ASYNC_STATE async, handle_t binding, RPC_CLIENT_CONTEXT context, LONG timeout,
                      unsigned char** text, LONG* length) {
  rpcrt::AsyncClientCall(Stub(), 8, async, binding, {context, timeout, rpcrt::OutBytes{text, length}});
}
