#include "PlainHttpRequest.h"

#include <algorithm>

#include "HostResolver.h"
#include "crt/ErrorCodes.h"
#include "suite/http/Download.h"
#include "suite/http/WinHttp.h"

namespace suite::http {
namespace {

// The download client's own when none is set: the same request waits as long either way.
constexpr std::chrono::milliseconds kDefaultConnectTimeout{300'000};

constexpr size_t kReadPiece = 4096;

}  // namespace

PlainHttpRequest::PlainHttpRequest(const PlainRequest& request, std::string text, PlainHttpTimeouts timeouts)
    : host_(request.host), port_(request.port), text_(std::move(text)), timeouts_(timeouts) {}

void PlainHttpRequest::Abort() {
  aborted_ = true;
  wait_.Interrupt();
}

PlainHttpOutcome PlainHttpRequest::Send() {
  if (!wait_.IsUsable()) {
    return Failed(ERROR_NOT_ENOUGH_MEMORY);
  }
  TcpConnection connection;
  const DWORD connected = Connect(connection);
  if (connected != ERROR_SUCCESS) {
    return Failed(connected);
  }
  return Exchange(connection);
}

DWORD PlainHttpRequest::Connect(TcpConnection& connection) {
  const std::chrono::milliseconds limit = timeouts_.connect.count() > 0 ? timeouts_.connect : kDefaultConnectTimeout;
  TransferWatchdog watchdog(limit, std::chrono::milliseconds(0), [this] { wait_.Interrupt(); });
  const Resolution resolution = ResolveHost(host_, port_, wait_);
  if (resolution.status != ERROR_SUCCESS) {
    return resolution.status;
  }
  return connection.Open(resolution.addresses.get(), wait_);
}

PlainHttpOutcome PlainHttpRequest::Exchange(TcpConnection& connection) {
  TransferWatchdog watchdog(timeouts_.receive, kDefaultDeadline, [this] { wait_.Interrupt(); });
  const DWORD sent = connection.SendAll(text_, wait_);
  if (sent != ERROR_SUCCESS) {
    return Failed(sent);
  }
  ResponseHead head;
  const DWORD read = ReadHead(connection, head, watchdog);
  // As with the download client, a status line is an answer even when what follows it breaks off.
  if (aborted_ || !head.HasStatusLine()) {
    return Failed(read);
  }
  return {head.Redirects() ? PlainHttpOutcome::Kind::kRedirected : PlainHttpOutcome::Kind::kAnswered};
}

// Until the head has ended, or what has arrived of it is as much as will be read.
DWORD PlainHttpRequest::ReadHead(TcpConnection& connection, ResponseHead& head, TransferWatchdog& watchdog) {
  char buffer[kReadPiece];
  while (head.Room() > 0) {
    size_t received = 0;
    const DWORD status = connection.Receive(buffer, std::min(sizeof(buffer), head.Room()), received, wait_);
    if (status != ERROR_SUCCESS) {
      return status;
    }
    if (received == 0) {
      return ERROR_INTERNET_CONNECTION_ABORTED;
    }
    if (!watchdog.NoteProgress()) {
      return ERROR_OPERATION_ABORTED;
    }
    const ResponseHead::State state = head.Take(std::string_view(buffer, received));
    if (state != ResponseHead::State::kPending) {
      return state == ResponseHead::State::kComplete ? ERROR_SUCCESS : ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    }
  }
  return ERROR_SUCCESS;
}

// An interrupted wait that no abort explains was a time-out's.
PlainHttpOutcome PlainHttpRequest::Failed(DWORD status) const {
  if (aborted_) {
    status = ERROR_WINHTTP_OPERATION_CANCELLED;
  } else if (status == ERROR_OPERATION_ABORTED) {
    status = ERROR_INTERNET_TIMEOUT;
  }
  return {PlainHttpOutcome::Kind::kFailed, status};
}

}  // namespace suite::http
