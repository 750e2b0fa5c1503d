#pragma once

// The security settings of a proxy to another process's object: how calls on it authenticate and whom they may
// impersonate. The machine's proxies are objects of this process, so the settings are only checked and recorded
// (WmiCalls for the WMI services).

#include "com/Unknown.h"

inline constexpr DWORD RPC_C_AUTHN_NONE = 0;
inline constexpr DWORD RPC_C_AUTHN_WINNT = 10;
inline constexpr DWORD RPC_C_AUTHN_DEFAULT = 0xFFFFFFFF;
inline constexpr DWORD RPC_C_AUTHZ_NONE = 0;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_CALL = 3;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_PKT_PRIVACY = 6;
inline constexpr DWORD RPC_C_IMP_LEVEL_IDENTIFY = 2;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD EOAC_NONE = 0;

using RPC_AUTH_IDENTITY_HANDLE = void*;

// E_INVALIDARG without a proxy.
HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD authenticationService, DWORD authorizationService,
                          OLECHAR* serverPrincipalName, DWORD authenticationLevel, DWORD impersonationLevel,
                          RPC_AUTH_IDENTITY_HANDLE authenticationInfo, DWORD capabilities);
