#pragma once

// A TCP connection whose every wait (connecting, sending, receiving) another thread can end at once through
// an InterruptibleWait. Its socket never raises SIGPIPE and is not inherited by child processes.

#include <cstddef>
#include <string_view>

#include <netdb.h>

#include "InterruptibleWait.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace suite::http {

class TcpConnection {
 public:
  // Each address in turn until one accepts. ERROR_SUCCESS, ERROR_INTERNET_CANNOT_CONNECT when none did,
  // ERROR_OPERATION_ABORTED when `wait` was interrupted.
  DWORD Open(const addrinfo* addresses, const InterruptibleWait& wait);
  // ERROR_SUCCESS, ERROR_INTERNET_CONNECTION_ABORTED when the peer went, or ERROR_OPERATION_ABORTED.
  DWORD SendAll(std::string_view bytes, const InterruptibleWait& wait);
  // Waits for some bytes: how many arrived into `buffer`, 0 once the peer has closed; ERROR_SUCCESS,
  // ERROR_INTERNET_CONNECTION_ABORTED for a broken connection, or ERROR_OPERATION_ABORTED.
  DWORD Receive(char* buffer, size_t size, size_t& received, const InterruptibleWait& wait);

 private:
  DWORD TryAddress(const addrinfo& address, const InterruptibleWait& wait);

  machine::UniqueFd socket_;
};

}  // namespace suite::http
