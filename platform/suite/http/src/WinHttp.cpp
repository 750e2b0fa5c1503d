/*
 * Answers the WinHTTP calls for synchronous GET requests on top of the suite's own HTTP clients.
 * WinHttpOpen, WinHttpConnect and WinHttpOpenRequest each add an object to the one HandleTable,
 * holding a copy of the object it was made from. WinHttpSendRequest does the whole exchange: it
 * tries the plain socket for http and turns to the download client when that declines.
 * WinHttpReceiveResponse then reports what the send found. WinHttpCloseHandle may come from
 * another thread during a send, and ends it through the request's Transfer.
 */
#include "suite/http/WinHttp.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PlainHttpRequest.h"
#include "PlainRequestText.h"
#include "ProxyEnvironment.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Lock.h"
#include "crt/Utf.h"
#include "suite/http/Download.h"

namespace {

struct Session {
  std::string userAgent;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds receiveTimeout{0};
};

// Holds the session by value, so a connection outlives its session's handle, and timeouts set on
// the session later do not reach it.
struct Connection {
  Session session;
  std::string server;
  INTERNET_PORT port = INTERNET_DEFAULT_PORT;
};

// What a request is carrying out, so that another thread closing the request's handle ends it.
struct Transfer {
  crt::Mutex mutex;
  std::function<void()> cancelRunning ZM_GUARDED_BY(mutex);
  bool closed ZM_GUARDED_BY(mutex) = false;
};

struct Request {
  Connection connection;
  std::string path;
  bool secure = false;
  // Set when a send begins and never cleared; `answered` is set from that send's result.
  bool sent = false;
  bool answered = false;
  std::shared_ptr<Transfer> transfer = std::make_shared<Transfer>();
};

using Handle = std::variant<Session, Connection, Request>;

// Live handles; a handle is its object's address, looked up before use so a stale one fails cleanly. As at
// home, one thread uses a handle at a time, but another may close it meanwhile: the user keeps the object
// alive until its call returns.
class HandleTable {
 public:
  HINTERNET Add(Handle object) {
    auto owned = std::make_shared<Handle>(std::move(object));
    // Taken before `owned` is moved into the map, since the address serves as both key and handle.
    Handle* handle = owned.get();
    std::lock_guard lock(mutex_);
    handles_.emplace(handle, std::move(owned));
    return handle;
  }

  template <typename T>
  std::shared_ptr<T> Find(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    // The cast pointer is compared and not followed, so a stale or foreign value is simply not
    // found.
    const auto found = handles_.find(static_cast<Handle*>(handle));
    if (found == handles_.end()) {
      return nullptr;
    }
    T* object = std::get_if<T>(found->second.get());
    // The result points at the object inside the variant but shares ownership of the whole Handle,
    // which keeps it alive after a Remove. A handle of another kind gives null.
    return object == nullptr ? nullptr : std::shared_ptr<T>(found->second, object);
  }

  std::shared_ptr<Handle> Remove(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    const auto found = handles_.find(static_cast<Handle*>(handle));
    if (found == handles_.end()) {
      return nullptr;
    }
    // Ownership goes to the caller, so the object is destroyed after the table's lock is released
    // and not under it.
    std::shared_ptr<Handle> removed = std::move(found->second);
    handles_.erase(found);
    return removed;
  }

 private:
  std::mutex mutex_;
  std::map<const Handle*, std::shared_ptr<Handle>> handles_;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

// Negative values become 0.
std::chrono::milliseconds Limit(int milliseconds) { return std::chrono::milliseconds(std::max(milliseconds, 0)); }

// Splits the caller's header block at "\r\n" into UTF-8 lines. "A: 1\r\nB: 2\r\n" gives "A: 1" and
// "B: 2"; the closing line end adds no empty entry.
std::vector<std::string> HeaderLines(LPCWSTR headers, DWORD length) {
  std::vector<std::string> lines;
  if (headers == nullptr) {
    return lines;
  }
  // A length of -1 means that the text runs to its terminating zero; otherwise exactly `length`
  // characters are read.
  const std::u16string_view text =
      length == static_cast<DWORD>(-1) ? std::u16string_view(headers) : std::u16string_view(headers, length);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      end = text.size();
    }
    if (end > start) {
      lines.push_back(crt::Utf16ToUtf8(text.substr(start, end - start)));
    }
    // After a last line without "\r\n" this lands two past the end, which the loop condition takes
    // as finished.
    start = end + 2;
  }
  return lines;
}

// Runs `work` unless the request was closed first; a close meanwhile ends it through `cancel`. False when
// the request was closed, before or meanwhile.
bool RunUnlessClosed(Transfer& transfer, const std::function<void()>& work, std::function<void()> cancel) {
  {
    crt::MutexLock lock(transfer.mutex);
    if (transfer.closed) {
      return false;
    }
    // Stored under the same lock as the check of `closed`, so a close comes either before it and
    // stops the work from starting, or after it and finds something to cancel.
    transfer.cancelRunning = std::move(cancel);
  }
  // The lock is free while the work runs, otherwise Abort would have to wait for the very transfer
  // it is meant to end.
  work();
  crt::MutexLock lock(transfer.mutex);
  // Cleared before the caller's client object goes out of scope, since the stored function refers
  // to it.
  transfer.cancelRunning = nullptr;
  return !transfer.closed;
}

void Abort(Transfer& transfer) {
  crt::MutexLock lock(transfer.mutex);
  transfer.closed = true;
  // Called with the mutex held, so RunUnlessClosed cannot return, and the client cannot be
  // destroyed, while the cancel is still running.
  if (transfer.cancelRunning) {
    transfer.cancelRunning();
  }
}

// ERROR_SUCCESS once an answer of any status arrived.
DWORD CarryByDownload(Transfer& transfer, suite::http::DownloadRequest request) {
  suite::http::Download download(std::move(request));
  suite::http::DownloadResult result;
  if (!RunUnlessClosed(
          transfer, [&] { result = download.ToMemory(); }, [&download] { download.Cancel(); })) {
    return ERROR_WINHTTP_OPERATION_CANCELLED;
  }
  // A 404 is an answer and gives ERROR_SUCCESS here, even if the download itself counts it as a
  // failure. With no HTTP code the download's own status says why.
  return result.httpCode != 0 ? ERROR_SUCCESS : result.status;
}

// A plain request goes over a socket of its own, which spares the process the download client's libraries;
// through a proxy or to a redirect the download client carries it from the start, as it would have anyway.
std::optional<DWORD> CarryPlain(Transfer& transfer, const suite::http::DownloadRequest& download,
                                const suite::http::PlainRequest& request) {
  if (suite::http::EnvironmentNamesHttpProxy()) {
    return std::nullopt;
  }
  std::optional<std::string> text = suite::http::PlainRequestText(request);
  if (!text) {
    return std::nullopt;
  }
  suite::http::PlainHttpRequest plain(request, std::move(*text), {download.connectTimeout, download.stallTimeout});
  suite::http::PlainHttpOutcome outcome{suite::http::PlainHttpOutcome::Kind::kFailed};
  if (!RunUnlessClosed(
          transfer, [&] { outcome = plain.Send(); }, [&plain] { plain.Abort(); })) {
    return ERROR_WINHTTP_OPERATION_CANCELLED;
  }
  switch (outcome.kind) {
    case suite::http::PlainHttpOutcome::Kind::kAnswered:
      return ERROR_SUCCESS;
    case suite::http::PlainHttpOutcome::Kind::kRedirected:
      // The answer is dropped and nothing returned, so the caller sends the request again from the
      // first address through the download client.
      return std::nullopt;
    case suite::http::PlainHttpOutcome::Kind::kFailed:
      break;
  }
  return outcome.status;
}

}  // namespace

HINTERNET WinHttpOpen(LPCWSTR userAgent, DWORD, LPCWSTR, LPCWSTR, DWORD flags) {
  // Calls here block until they are done, so a session that asks for asynchronous use is refused.
  if ((flags & WINHTTP_FLAG_ASYNC) != 0) {
    return crt::FailWith(ERROR_NOT_SUPPORTED, nullptr);
  }
  return Handles().Add(Session{userAgent == nullptr ? "" : crt::Utf16ToUtf8(userAgent)});
}

BOOL WinHttpSetTimeouts(HINTERNET handle, int, int connectTimeout, int, int receiveTimeout) {
  const std::shared_ptr<Session> session = Handles().Find<Session>(handle);
  if (session == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  session->connectTimeout = Limit(connectTimeout);
  session->receiveTimeout = Limit(receiveTimeout);
  return TRUE;
}

HINTERNET WinHttpConnect(HINTERNET handle, LPCWSTR serverName, INTERNET_PORT port, DWORD) {
  const std::shared_ptr<const Session> session = Handles().Find<Session>(handle);
  if (session == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  if (serverName == nullptr || *serverName == u'\0') {
    return crt::FailWith(ERROR_INTERNET_INVALID_URL, nullptr);
  }
  // The session is copied with the timeouts it has now, so WinHttpSetTimeouts has to come before
  // this call to have an effect.
  return Handles().Add(Connection{*session, crt::Utf16ToUtf8(serverName), port});
}

HINTERNET WinHttpOpenRequest(HINTERNET handle, LPCWSTR verb, LPCWSTR objectName, LPCWSTR, LPCWSTR, LPCWSTR*,
                             DWORD flags) {
  const std::shared_ptr<const Connection> connection = Handles().Find<Connection>(handle);
  if (connection == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  // No verb means GET. The comparison is exact, so "get" is refused like "POST".
  if (verb != nullptr && std::u16string_view(verb) != u"GET") {
    return crt::FailWith(ERROR_NOT_SUPPORTED, nullptr);
  }
  std::string path = objectName == nullptr ? "/" : crt::Utf16ToUtf8(objectName);
  // "a/b.html" becomes "/a/b.html" and an empty name "/", since the path is put straight behind
  // the port in the address.
  if (path.empty() || path.front() != '/') {
    path.insert(0, "/");
  }
  return Handles().Add(Request{*connection, std::move(path), (flags & WINHTTP_FLAG_SECURE) != 0});
}

BOOL WinHttpSendRequest(HINTERNET handle, LPCWSTR headers, DWORD headersLength, LPVOID, DWORD, DWORD, DWORD_PTR) {
  const std::shared_ptr<Request> request = Handles().Find<Request>(handle);
  if (request == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  if (request->sent) {
    return crt::FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE, FALSE);
  }
  // Set before the transfer, so a request whose send failed cannot be sent again either; it needs
  // a new handle.
  request->sent = true;
  const Connection& connection = request->connection;
  // The default port is resolved by scheme, to 443 for https and 80 for http; a port the caller
  // named is kept.
  const INTERNET_PORT port = connection.port != INTERNET_DEFAULT_PORT ? connection.port
                             : request->secure                        ? INTERNET_DEFAULT_HTTPS_PORT
                                                                      : INTERNET_DEFAULT_HTTP_PORT;
  suite::http::DownloadRequest download;
  download.url = std::string(request->secure ? "https://" : "http://") + connection.server + ":" +
                 std::to_string(port) + request->path;
  download.userAgent = connection.session.userAgent;
  download.headers = HeaderLines(headers, headersLength);
  download.connectTimeout = connection.session.connectTimeout;
  download.stallTimeout = connection.session.receiveTimeout;
  download.maxRedirects = 10;
  std::optional<DWORD> status;
  // The plain path speaks no TLS, so a secure request goes to the download client at once.
  if (!request->secure) {
    status = CarryPlain(*request->transfer, download,
                        {connection.server, port, request->path, download.userAgent, download.headers});
  }
  // No status means that the plain path declined. A failure or a cancellation there is a status,
  // so it is not tried a second time.
  if (!status) {
    status = CarryByDownload(*request->transfer, std::move(download));
  }
  request->answered = *status == ERROR_SUCCESS;
  if (!request->answered) {
    return crt::FailWith(*status, FALSE);
  }
  return TRUE;
}

BOOL WinHttpReceiveResponse(HINTERNET handle, LPVOID) {
  const std::shared_ptr<const Request> request = Handles().Find<Request>(handle);
  if (request == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  // WinHttpSendRequest has already waited for the answer, so there is nothing to wait for here; a
  // request not sent, or whose send failed, is in the wrong state.
  if (!request->answered) {
    return crt::FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE, FALSE);
  }
  return TRUE;
}

BOOL WinHttpCloseHandle(HINTERNET handle) {
  const std::shared_ptr<Handle> removed = Handles().Remove(handle);
  if (removed == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  // The handle has left the table by now, so no new call can find it before the running one is
  // cancelled. Sessions and connections run nothing and are just released.
  if (const Request* request = std::get_if<Request>(removed.get())) {
    Abort(*request->transfer);
  }
  return TRUE;
}
