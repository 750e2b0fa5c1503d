/*
 * Implements the COM call that sets a proxy's security by recording its numbers: a null proxy is
 * refused, a failure injected for this step is returned unrecorded, and otherwise the call
 * succeeds without touching the proxy.
 */
#include "com/Security.h"

#include <string>

#include "WmiMachine.h"
#include "crt/Format.h"

HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD authenticationService, DWORD authorizationService, OLECHAR*,
                          DWORD authenticationLevel, DWORD impersonationLevel, RPC_AUTH_IDENTITY_HANDLE,
                          DWORD capabilities) {
  if (proxy == nullptr) {
    return E_INVALIDARG;
  }
  if (const HRESULT failure = com::wmi::InjectedFailure(com::WmiStep::kProxyBlanket); FAILED(failure)) {
    return failure;
  }
  com::wmi::RecordCall(crt::FormatW(u"CoSetProxyBlanket %u %u %u %u %u", authenticationService, authorizationService,
                                    authenticationLevel, impersonationLevel, capabilities));
  return S_OK;
}
