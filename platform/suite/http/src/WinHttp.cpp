#include "suite/http/WinHttp.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "suite/http/Download.h"

namespace {

struct Session {
  std::string userAgent;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds receiveTimeout{0};
};

struct Connection {
  Session session;
  std::string server;
  INTERNET_PORT port = INTERNET_DEFAULT_PORT;
};

struct Request {
  Connection connection;
  std::string path;
  bool secure = false;
  bool sent = false;
  bool answered = false;
};

using Handle = std::variant<Session, Connection, Request>;

// Live handles; a handle is its object's address, looked up before use so a stale one fails cleanly. As at
// home, one handle is used by one thread at a time.
class HandleTable {
 public:
  HINTERNET Add(Handle object) {
    auto owned = std::make_unique<Handle>(std::move(object));
    Handle* handle = owned.get();
    std::lock_guard lock(mutex_);
    handles_.emplace(handle, std::move(owned));
    return handle;
  }

  template <typename T>
  T* Find(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    const auto found = handles_.find(static_cast<Handle*>(handle));
    return found == handles_.end() ? nullptr : std::get_if<T>(found->second.get());
  }

  bool Remove(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    return handles_.erase(static_cast<Handle*>(handle)) == 1;
  }

 private:
  std::mutex mutex_;
  std::map<const Handle*, std::unique_ptr<Handle>> handles_;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

std::chrono::milliseconds Limit(int milliseconds) { return std::chrono::milliseconds(std::max(milliseconds, 0)); }

std::vector<std::string> HeaderLines(LPCWSTR headers, DWORD length) {
  std::vector<std::string> lines;
  if (headers == nullptr) {
    return lines;
  }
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
    start = end + 2;
  }
  return lines;
}

}  // namespace

HINTERNET WinHttpOpen(LPCWSTR userAgent, DWORD, LPCWSTR, LPCWSTR, DWORD flags) {
  if ((flags & WINHTTP_FLAG_ASYNC) != 0) {
    return crt::FailWith(ERROR_NOT_SUPPORTED, nullptr);
  }
  return Handles().Add(Session{userAgent == nullptr ? "" : crt::Utf16ToUtf8(userAgent)});
}

BOOL WinHttpSetTimeouts(HINTERNET handle, int, int connectTimeout, int, int receiveTimeout) {
  Session* session = Handles().Find<Session>(handle);
  if (session == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  session->connectTimeout = Limit(connectTimeout);
  session->receiveTimeout = Limit(receiveTimeout);
  return TRUE;
}

HINTERNET WinHttpConnect(HINTERNET handle, LPCWSTR serverName, INTERNET_PORT port, DWORD) {
  const Session* session = Handles().Find<Session>(handle);
  if (session == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  if (serverName == nullptr || *serverName == u'\0') {
    return crt::FailWith(ERROR_INTERNET_INVALID_URL, nullptr);
  }
  return Handles().Add(Connection{*session, crt::Utf16ToUtf8(serverName), port});
}

HINTERNET WinHttpOpenRequest(HINTERNET handle, LPCWSTR verb, LPCWSTR objectName, LPCWSTR, LPCWSTR, LPCWSTR*,
                             DWORD flags) {
  const Connection* connection = Handles().Find<Connection>(handle);
  if (connection == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  if (verb != nullptr && std::u16string_view(verb) != u"GET") {
    return crt::FailWith(ERROR_NOT_SUPPORTED, nullptr);
  }
  std::string path = objectName == nullptr ? "/" : crt::Utf16ToUtf8(objectName);
  if (path.empty() || path.front() != '/') {
    path.insert(0, "/");
  }
  return Handles().Add(Request{*connection, std::move(path), (flags & WINHTTP_FLAG_SECURE) != 0});
}

BOOL WinHttpSendRequest(HINTERNET handle, LPCWSTR headers, DWORD headersLength, LPVOID, DWORD, DWORD, DWORD_PTR) {
  Request* request = Handles().Find<Request>(handle);
  if (request == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  if (request->sent) {
    return crt::FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE, FALSE);
  }
  request->sent = true;
  const Connection& connection = request->connection;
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
  const suite::http::DownloadResult result = suite::http::Download(std::move(download)).ToMemory();
  request->answered = result.httpCode != 0;
  if (!request->answered) {
    return crt::FailWith(result.status, FALSE);
  }
  return TRUE;
}

BOOL WinHttpReceiveResponse(HINTERNET handle, LPVOID) {
  const Request* request = Handles().Find<Request>(handle);
  if (request == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  if (!request->answered) {
    return crt::FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE, FALSE);
  }
  return TRUE;
}

BOOL WinHttpCloseHandle(HINTERNET handle) {
  if (!Handles().Remove(handle)) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  return TRUE;
}
