#pragma once

// The local-RPC calls of the home platform that the program uses, with their home names, over Unix
// sockets: string bindings, binding security, asynchronous-call states. Only "ncalrpc" is served.

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

using RPC_STATUS = LONG;
using RPC_BINDING_HANDLE = void*;
using handle_t = RPC_BINDING_HANDLE;
using RPC_WSTR = char16_t*;
// A client context handle: null until an opening procedure gives one, null again once it is closed.
using RPC_CLIENT_CONTEXT = void*;

inline constexpr RPC_STATUS RPC_S_OK = 0;
inline constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
inline constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;
inline constexpr RPC_STATUS RPC_S_INVALID_ENDPOINT_FORMAT = 1706;
inline constexpr RPC_STATUS RPC_S_PROTOCOL_ERROR = 1728;
inline constexpr RPC_STATUS RPC_S_UNSUPPORTED_AUTHN_LEVEL = 1821;
inline constexpr RPC_STATUS RPC_X_SS_IN_NULL_CONTEXT = 1775;
inline constexpr RPC_STATUS RPC_S_INVALID_ASYNC_HANDLE = 1914;

inline constexpr ULONG RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr ULONG RPC_C_AUTHN_LEVEL_PKT_PRIVACY = 6;
inline constexpr ULONG RPC_C_AUTHN_NONE = 0;
inline constexpr ULONG RPC_C_AUTHN_WINNT = 10;
inline constexpr ULONG RPC_C_AUTHN_DEFAULT = 0xFFFFFFFF;
inline constexpr ULONG RPC_C_AUTHZ_NONE = 0;
inline constexpr ULONG RPC_C_SECURITY_QOS_VERSION = 1;
inline constexpr ULONG RPC_C_QOS_CAPABILITIES_DEFAULT = 0;
inline constexpr ULONG RPC_C_QOS_IDENTITY_STATIC = 0;
inline constexpr ULONG RPC_C_QOS_IDENTITY_DYNAMIC = 1;
inline constexpr ULONG RPC_C_IMP_LEVEL_DEFAULT = 0;
inline constexpr ULONG RPC_C_IMP_LEVEL_ANONYMOUS = 1;
inline constexpr ULONG RPC_C_IMP_LEVEL_IDENTIFY = 2;
inline constexpr ULONG RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr ULONG RPC_C_IMP_LEVEL_DELEGATE = 4;

struct RPC_SECURITY_QOS {
  ULONG Version = RPC_C_SECURITY_QOS_VERSION;
  ULONG Capabilities = RPC_C_QOS_CAPABILITIES_DEFAULT;
  ULONG IdentityTracking = RPC_C_QOS_IDENTITY_STATIC;
  ULONG ImpersonationType = RPC_C_IMP_LEVEL_DEFAULT;
};

// Outputs the composed text, to be released with RpcStringFreeW. Null parts are left out.
RPC_STATUS RpcStringBindingComposeW(const WCHAR* objectUuid, const WCHAR* protocolSequence, const WCHAR* networkAddress,
                                    const WCHAR* endpoint, const WCHAR* options, RPC_WSTR* stringBinding);
RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
RPC_STATUS RpcBindingFromStringBindingW(const WCHAR* stringBinding, RPC_BINDING_HANDLE* binding);
RPC_STATUS RpcBindingSetAuthInfoExW(RPC_BINDING_HANDLE binding, const WCHAR* serverPrincipalName, ULONG authnLevel,
                                    ULONG authnService, void* authIdentity, ULONG authzService,
                                    const RPC_SECURITY_QOS* securityQos);
// Calls in flight keep the binding's connections until they return.
RPC_STATUS RpcBindingFree(RPC_BINDING_HANDLE* binding);

// Releases the client's record of a context handle without telling the server, as after the server has
// gone; the server runs the handle down when the client's association ends.
void RpcSsDestroyClientContext(RPC_CLIENT_CONTEXT* context);

enum RPC_NOTIFICATION_TYPES {
  RpcNotificationTypeNone = 0,
  RpcNotificationTypeEvent = 1,
};

// The caller's state of one asynchronous call; the runtime keeps its own record behind RuntimeInfo.
struct RPC_ASYNC_STATE {
  UINT Size = 0;
  ULONG Signature = 0;
  void* UserInfo = nullptr;
  void* RuntimeInfo = nullptr;
  RPC_NOTIFICATION_TYPES NotificationType = RpcNotificationTypeNone;
  union {
    HANDLE hEvent;
  } u = {nullptr};
};
using PRPC_ASYNC_STATE = RPC_ASYNC_STATE*;

RPC_STATUS RpcAsyncInitializeHandle(PRPC_ASYNC_STATE state, UINT size);
// RPC_S_ASYNC_CALL_PENDING until the reply (or the end of the connection) has arrived.
RPC_STATUS RpcAsyncGetCallStatus(PRPC_ASYNC_STATE state);
// Fills the call's [out] parameters and `reply` (a LONG) with the procedure's result.
RPC_STATUS RpcAsyncCompleteCall(PRPC_ASYNC_STATE state, void* reply);
// Both forms are abortive here: the connection is shut down, the server abandons the call, the
// notification is signalled, and completing the call afterwards answers RPC_S_CALL_CANCELLED.
RPC_STATUS RpcAsyncCancelCall(PRPC_ASYNC_STATE state, BOOL abortCall);
