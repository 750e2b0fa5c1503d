#pragma once

// A connection to one WMI namespace of the local machine, with the proxy settings WMI's event queries need.
// Failures throw _com_error.

#include <memory>

#include "browsercleanup/wmi/Subscriber.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"

namespace Win32::WMI {

class Service {
 public:
  explicit Service(BSTR namespacePath);

  // The subscription lives until the subscriber is deleted, which must come before this service goes.
  std::unique_ptr<Subscriber> Subscribe(BSTR query, Subscriber::EventCallback onEvent,
                                        Subscriber::ErrorCallback onError);

 private:
  com::ComPtr<IWbemServices> services_;
};

}  // namespace Win32::WMI
