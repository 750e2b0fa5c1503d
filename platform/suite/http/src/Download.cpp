#include "suite/http/Download.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>

#include "machine/UniqueFd.h"

namespace suite::http {
namespace {

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using HeaderList = std::unique_ptr<curl_slist, ListFree>;

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD StatusOfHttpCode(long code) {
  if (code < 400) {
    return ERROR_SUCCESS;
  }
  if (code == 404 || code == 410) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (code == 401 || code == 403 || code == 407) {
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_BAD_NET_RESP;
}

DWORD StatusOfCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_INTERNET_REDIRECT_FAILED;
    default:
      return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

size_t WriteToSink(char* data, size_t size, size_t count, void* sink) {
  const auto& write = *static_cast<const std::function<bool(const char*, size_t)>*>(sink);
  return write(data, size * count) ? size * count : 0;
}

int ReportProgress(void* request, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  const auto& progress = static_cast<const DownloadRequest*>(request)->progress;
  if (progress) {
    progress(static_cast<uint64_t>(received), static_cast<uint64_t>(total));
  }
  return 0;
}

}  // namespace

// The multi interface lets Cancel wake a transfer that waits on a silent peer, instead of waiting for
// libcurl's next once-a-second progress call.
struct Download::Transfer {
  struct MultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
  };
  std::unique_ptr<CURLM, MultiFree> multi{curl_multi_init()};
};

Download::Download(DownloadRequest request) : request_(std::move(request)) {
  InitialiseCurlOnce();
  transfer_ = std::make_unique<Transfer>();
}

Download::~Download() = default;

void Download::Cancel() {
  cancelled_ = true;
  curl_multi_wakeup(transfer_->multi.get());
}

DownloadResult Download::ToMemory() {
  DownloadResult result;
  std::string body;
  result = Run([&body](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
  if (result.status == ERROR_SUCCESS) {
    result.body = std::move(body);
  }
  return result;
}

DownloadResult Download::ToFile(const std::filesystem::path& target) {
  const std::filesystem::path aside = target.string() + ".download";
  machine::UniqueFd file(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.IsValid()) {
    return {ERROR_ACCESS_DENIED, 0, {}};
  }
  DWORD fileError = ERROR_SUCCESS;
  DownloadResult result = Run([&](const char* data, size_t size) {
    for (size_t written = 0; written < size;) {
      const ssize_t count = ::write(file.Get(), data + written, size - written);
      if (count <= 0) {
        fileError = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        return false;
      }
      written += static_cast<size_t>(count);
    }
    return true;
  });
  if (fileError != ERROR_SUCCESS) {
    result.status = fileError;
  }
  if (result.status == ERROR_SUCCESS && ::fsync(file.Get()) != 0) {
    result.status = ERROR_WRITE_FAULT;
  }
  file.Reset();
  std::error_code error;
  if (result.status == ERROR_SUCCESS) {
    std::filesystem::rename(aside, target, error);
    if (error) {
      result.status = ERROR_ACCESS_DENIED;
    }
  }
  if (result.status != ERROR_SUCCESS) {
    std::filesystem::remove(aside, error);
  }
  return result;
}

DownloadResult Download::Run(const std::function<bool(const char*, size_t)>& sink) {
  if (cancelled_) {
    return {ERROR_CANCELLED, 0, {}};
  }
  const Easy easy(curl_easy_init());
  if (!easy || !transfer_->multi) {
    return {ERROR_NOT_ENOUGH_MEMORY, 0, {}};
  }
  HeaderList headers;
  for (const std::string& header : request_.headers) {
    curl_slist* head = curl_slist_append(headers.get(), header.c_str());
    if (head == nullptr) {
      return {ERROR_NOT_ENOUGH_MEMORY, 0, {}};
    }
    static_cast<void>(headers.release());  // `head` is the same list, grown
    headers.reset(head);
  }
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, request_.maxRedirects);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.connectTimeout.count()));
  if (request_.stallTimeout.count() > 0) {
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>((request_.stallTimeout.count() + 999) / 1000));
  }
  if (!request_.userAgent.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request_.userAgent.c_str());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToSink);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &request_);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

  CURLM* multi = transfer_->multi.get();
  curl_multi_add_handle(multi, handle);
  CURLcode outcome = CURLE_OK;
  for (int running = 1; running > 0 && !cancelled_;) {
    curl_multi_perform(multi, &running);
    if (running > 0) {
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
      outcome = message->data.result;
    }
  }
  curl_multi_remove_handle(multi, handle);

  DownloadResult result;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.httpCode);
  if (cancelled_) {
    result.status = ERROR_CANCELLED;
  } else {
    result.status = StatusOfCurlCode(outcome);
    if (result.status == ERROR_SUCCESS) {
      result.status = StatusOfHttpCode(result.httpCode);
    }
  }
  return result;
}

}  // namespace suite::http
