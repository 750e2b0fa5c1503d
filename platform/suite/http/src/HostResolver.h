#pragma once

// A server's addresses, looked up so that a close of the request ends the wait at once. getaddrinfo cannot
// be interrupted, so a name is looked up on a thread of its own that owns what it writes: an abandoned
// lookup finishes into state nobody reads any more, and frees it. An address written as digits needs no
// lookup and no thread.

#include <memory>
#include <string>

#include <netdb.h>

#include "InterruptibleWait.h"
#include "crt/WinTypes.h"

namespace suite::http {

struct AddressListFree {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

struct Resolution {
  // Empty unless `status` is ERROR_SUCCESS.
  AddressList addresses;
  // ERROR_INTERNET_NAME_NOT_RESOLVED, ERROR_NOT_ENOUGH_MEMORY, or ERROR_OPERATION_ABORTED when `wait` was
  // interrupted.
  DWORD status;
};

Resolution ResolveHost(const std::string& host, unsigned short port, const InterruptibleWait& wait);

}  // namespace suite::http
