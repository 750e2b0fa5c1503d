#pragma once

// A plain http GET carried over a socket of its own, without the download client and the libraries it loads:
// what a hit sender needs, which only asks whether the server answered. It ends once the answer's head has
// arrived; the body is not read. A redirect is not followed here but reported, for the download client to
// carry the request from the start. Every wait (the name's lookup, the connection, the answer) ends at once
// when another thread aborts the request or a time-out passes on the process's clock.

#include <atomic>
#include <chrono>
#include <string>

#include "InterruptibleWait.h"
#include "PlainRequestText.h"
#include "ResponseHead.h"
#include "TcpConnection.h"
#include "TransferWatchdog.h"
#include "crt/WinTypes.h"

namespace suite::http {

struct PlainHttpTimeouts {
  // The lookup and the connection together; zero: the download client's default.
  std::chrono::milliseconds connect{0};
  // Silence from the server while its answer is awaited; zero: none, within the download client's deadline.
  std::chrono::milliseconds receive{0};
};

struct PlainHttpOutcome {
  enum class Kind { kAnswered, kRedirected, kFailed };
  Kind kind;
  // For kFailed: ERROR_WINHTTP_OPERATION_CANCELLED, ERROR_INTERNET_TIMEOUT, ERROR_INTERNET_NAME_NOT_RESOLVED,
  // ERROR_INTERNET_CANNOT_CONNECT, ERROR_INTERNET_CONNECTION_ABORTED or ERROR_WINHTTP_INVALID_SERVER_RESPONSE.
  DWORD status = 0;
};

class PlainHttpRequest {
 public:
  // `text` is PlainRequestText's for `request`.
  PlainHttpRequest(const PlainRequest& request, std::string text, PlainHttpTimeouts timeouts);
  PlainHttpRequest(const PlainHttpRequest&) = delete;
  PlainHttpRequest& operator=(const PlainHttpRequest&) = delete;

  PlainHttpOutcome Send();
  // From any thread: Send ends at once with ERROR_WINHTTP_OPERATION_CANCELLED.
  void Abort();

 private:
  DWORD Connect(TcpConnection& connection);
  PlainHttpOutcome Exchange(TcpConnection& connection);
  DWORD ReadHead(TcpConnection& connection, ResponseHead& head, TransferWatchdog& watchdog);
  PlainHttpOutcome Failed(DWORD status) const;

  const std::string host_;
  const unsigned short port_;
  const std::string text_;
  const PlainHttpTimeouts timeouts_;
  std::atomic<bool> aborted_{false};
  InterruptibleWait wait_;
};

}  // namespace suite::http
