/*
 * Connects to a WMI namespace and keeps the configured proxy for as long as the object lives. The
 * locator serves only to connect, and each step throws before the next could use a null pointer.
 * Subscribe hands the proxy to a new Subscriber, which runs the query.
 */
#include "browsercleanup/wmi/Service.h"

#include <utility>

#include "browsercleanup/wmi/ComCheck.h"
#include "com/ClassRegistry.h"
#include "com/Security.h"

namespace Win32::WMI {

Service::Service(BSTR namespacePath) {
  com::ComPtr<IWbemLocator> locator;
  const HRESULT created =
      CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid());
  ThrowIfFailed(created, locator.Get());
  const HRESULT connected =
      locator->ConnectServer(namespacePath, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services_.Put());
  ThrowIfFailed(connected, services_.Get());
  // These settings belong to the proxy, so they must be made before Subscribe passes it on.
  ThrowIfFailed(CoSetProxyBlanket(services_.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                  RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE));
}

std::unique_ptr<Subscriber> Service::Subscribe(BSTR query, Subscriber::EventCallback onEvent,
                                               Subscriber::ErrorCallback onError) {
  return std::make_unique<Subscriber>(services_, query, std::move(onEvent), std::move(onError));
}

}  // namespace Win32::WMI
