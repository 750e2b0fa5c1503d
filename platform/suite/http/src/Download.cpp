/*
 * Carries one http or https download through libcurl's multi interface and reduces whatever
 * happens to a single status. ToMemory and ToFile each bring a sink to Run, which builds the
 * handle and the header list and lets Perform drive the transfer, while libcurl's callbacks report
 * to the watchdog and the BodyReceiver. Cancel and the watchdog both wake the poll, and Perform's
 * loop then looks at their flags. Afterwards StatusOf picks the reason that counts, and only a
 * success yields a body or a file in place.
 */
#include "suite/http/Download.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "BodyReceiver.h"
#include "CurlLibrary.h"
#include "TransferWatchdog.h"
#include "machine/UniqueFd.h"

namespace suite::http {
namespace {

// The deleters reach libcurl through the loaded table. The dereference holds because unique_ptr
// does not call its deleter for null, and a handle can exist only once LoadedCurl has succeeded.
struct EasyFree {
  void operator()(CURL* easy) const { LoadedCurl()->easyCleanup(easy); }
};
struct ListFree {
  void operator()(curl_slist* list) const { LoadedCurl()->slistFreeAll(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using HeaderList = std::unique_ptr<curl_slist, ListFree>;

// 204 and 205 have no body by definition, so only the other 2xx answers carry content to use.
bool IsUsableSuccess(long code) { return code >= 200 && code < 300 && code != 204 && code != 205; }

// What libcurl leaves of a redirect after following what it could: no Location, or one it may not take.
// 304 is no redirect but an empty answer to a conditional request.
bool IsUnfollowedRedirect(long code) { return code >= 300 && code < 400 && code != 304; }

// Whatever no test catches ends as ERROR_BAD_NET_RESP: a 500, but also 204 and 304, which bring
// nothing to use.
DWORD StatusOfHttpCode(long code) {
  if (IsUsableSuccess(code)) {
    return ERROR_SUCCESS;
  }
  if (IsUnfollowedRedirect(code)) {
    return ERROR_INTERNET_REDIRECT_FAILED;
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
    case CURLE_FILESIZE_EXCEEDED:
      return ERROR_FILE_TOO_LARGE;
    // A callback that refuses its data makes libcurl report a write error, which lands here.
    // StatusOf therefore asks the watchdog and the receiver first, and ToFile puts its own error
    // over this one.
    default:
      return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

// What libcurl's callbacks of one transfer reach.
struct Callbacks {
  const CurlLibrary& curl;
  CURL* handle;
  BodyReceiver& body;
  TransferWatchdog& watchdog;
};

uint64_t AnnouncedLength(const CurlLibrary& curl, CURL* handle) {
  // libcurl reports -1 for an unknown length, and the same start value covers a failed query; both
  // become the 0 that means unknown to the receiver.
  curl_off_t length = -1;
  curl.easyGetinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length > 0 ? static_cast<uint64_t>(length) : 0;
}

size_t TakeBody(char* data, size_t size, size_t count, void* context) {
  const auto& callbacks = *static_cast<Callbacks*>(context);
  // Once the watchdog has expired, the piece no longer reaches the sink. Returning less than was
  // offered is how a callback tells libcurl to end the transfer.
  const bool taken = callbacks.watchdog.NoteProgress() &&
                     callbacks.body.Take(data, size * count, AnnouncedLength(callbacks.curl, callbacks.handle));
  return taken ? size * count : 0;
}

size_t TakeHeaderLine(char*, size_t size, size_t count, void* context) {
  // The line's content does not matter here; its arrival counts as a sign of life, so slow headers
  // are not taken for a stall.
  return static_cast<Callbacks*>(context)->watchdog.NoteProgress() ? size * count : 0;
}

// The connection is up: the time it took belongs to the connect time-out, not to the stall.
int NoteConnected(void* context, char*, char*, int, int) {
  return static_cast<Callbacks*>(context)->watchdog.NoteProgress() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

long Milliseconds(std::chrono::milliseconds duration) { return static_cast<long>(duration.count()); }

void Configure(const CurlLibrary& curl, CURL* handle, const DownloadRequest& request, curl_slist* headers,
               std::optional<uint64_t> maxBytes, Callbacks& callbacks) {
  curl.easySetopt(handle, CURLOPT_URL, request.url.c_str());
  // Without these two, libcurl would accept other schemes it was built with, for the first address
  // or for a redirect's.
  curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // libcurl may otherwise time name lookups with a signal, which does not suit a process with
  // several threads.
  curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(handle, CURLOPT_MAXREDIRS, request.maxRedirects);
  // Zero does not mean no limit: libcurl then uses its own default of 300 seconds.
  curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
  if (maxBytes) {
    // Refuses an answer whose announced length is too long before any of its body arrives.
    curl.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                    static_cast<curl_off_t>(std::min<uint64_t>(*maxBytes, std::numeric_limits<curl_off_t>::max())));
  }
  if (!request.userAgent.empty()) {
    curl.easySetopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
  }
  // libcurl keeps this pointer and does not copy the list, so Run must hold the list until the
  // transfer is over.
  curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers);
  curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, &TakeBody);
  curl.easySetopt(handle, CURLOPT_WRITEDATA, &callbacks);
  curl.easySetopt(handle, CURLOPT_HEADERFUNCTION, &TakeHeaderLine);
  curl.easySetopt(handle, CURLOPT_HEADERDATA, &callbacks);
  curl.easySetopt(handle, CURLOPT_PREREQFUNCTION, &NoteConnected);
  curl.easySetopt(handle, CURLOPT_PREREQDATA, &callbacks);
}

// How long a transfer waits for its socket before it looks again at its cancel and expiry flags, should
// the wake-up that both send be missed.
constexpr int kPollIntervalMs = 1000;

// A stopped transfer leaves no finished message, so CURLE_OK comes back although nothing was
// completed. The caller must look at the cancel flag and the watchdog before it believes the
// outcome.
CURLcode Perform(const CurlLibrary& curl, CURLM* multi, CURL* handle, const std::function<bool()>& stopped) {
  curl.multiAddHandle(multi, handle);
  CURLcode outcome = CURLE_OK;
  for (int running = 1; running > 0 && !stopped();) {
    curl.multiPerform(multi, &running);
    if (running > 0) {
      curl.multiPoll(multi, nullptr, 0, kPollIntervalMs, nullptr);
    }
  }
  int queued = 0;
  // The result must be read before the handle is removed, since removing it invalidates the
  // message.
  while (CURLMsg* message = curl.multiInfoRead(multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
      outcome = message->data.result;
    }
  }
  curl.multiRemoveHandle(multi, handle);
  return outcome;
}

// The first reason wins: the caller's cancel, then time, then a refused body, then the transfer, then HTTP.
DWORD StatusOf(bool cancelled, const TransferWatchdog& watchdog, const BodyReceiver& body, CURLcode outcome,
               long httpCode) {
  if (cancelled) {
    return ERROR_CANCELLED;
  }
  if (watchdog.Expired()) {
    return ERROR_INTERNET_TIMEOUT;
  }
  if (body.Refusal() != ERROR_SUCCESS) {
    return body.Refusal();
  }
  const DWORD status = StatusOfCurlCode(outcome);
  // CURLE_OK says only that an answer arrived whole; a 404 page is one too, so the HTTP code has
  // the last word.
  return status == ERROR_SUCCESS ? StatusOfHttpCode(httpCode) : status;
}

}  // namespace

// The multi interface lets Cancel and the watchdog wake a transfer that waits on a silent peer at once.
struct Download::Transfer {
  struct MultiFree {
    void operator()(CURLM* multi) const { LoadedCurl()->multiCleanup(multi); }
  };
  // Must stay ahead of `multi`, whose initialiser reads it; members are initialised in the order
  // they are declared.
  const CurlLibrary* curl = LoadedCurl();
  std::unique_ptr<CURLM, MultiFree> multi{curl ? curl->multiInit() : nullptr};
};

// The multi handle is made here and not in Run, so that Cancel has something to wake from the
// start. It also means that constructing the first Download loads libcurl.
Download::Download(DownloadRequest request) : request_(std::move(request)), transfer_(std::make_unique<Transfer>()) {}

Download::~Download() = default;

void Download::Cancel() {
  // The flag goes first: a transfer woken before it was set would find no reason to stop and poll
  // again for up to kPollIntervalMs.
  cancelled_ = true;
  if (transfer_->multi) {
    transfer_->curl->multiWakeup(transfer_->multi.get());
  }
}

DownloadResult Download::ToMemory() {
  std::string body;
  DownloadResult result = Run(
      [&body](const char* data, size_t size) {
        body.append(data, size);
        return true;
      },
      request_.maxBytes.value_or(kMemoryBodyLimit));
  // A body cut short by an error or a cancel is dropped, not handed on.
  if (result.status == ERROR_SUCCESS) {
    result.body = std::move(body);
  }
  return result;
}

// The body goes to a neighbour, "page.html.download" for "page.html", and takes the target's name
// only when complete. Being in the same directory, the rename replaces the old file in one step,
// and a failed download leaves that file as it was.
DownloadResult Download::ToFile(const std::filesystem::path& target) {
  const std::filesystem::path aside = target.string() + ".download";
  machine::UniqueFd file(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.IsValid()) {
    return {ERROR_ACCESS_DENIED, 0, {}};
  }
  DWORD fileError = ERROR_SUCCESS;
  DownloadResult result = Run(
      [&](const char* data, size_t size) {
        // write may take only part of a piece, so the rest is offered again from where it stopped.
        for (size_t written = 0; written < size;) {
          const ssize_t count = ::write(file.Get(), data + written, size - written);
          if (count <= 0) {
            fileError = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
            return false;
          }
          written += static_cast<size_t>(count);
        }
        return true;
      },
      request_.maxBytes);
  // Run knows only that the sink refused and reports a broken connection; the file's own error is
  // more exact and replaces it.
  if (fileError != ERROR_SUCCESS) {
    result.status = fileError;
  }
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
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
    // Reached after a failed rename too, and after an HTTP error, whose page was written aside
    // like any other body.
    std::filesystem::remove(aside, error);
  }
  return result;
}

DownloadResult Download::Run(const Sink& sink, std::optional<uint64_t> maxBytes) {
  if (cancelled_) {
    return {ERROR_CANCELLED, 0, {}};
  }
  if (!transfer_->curl) {
    return {ERROR_MOD_NOT_FOUND, 0, {}};
  }
  const CurlLibrary& curl = *transfer_->curl;
  const Easy easy(curl.easyInit());
  if (!easy || !transfer_->multi) {
    return {ERROR_NOT_ENOUGH_MEMORY, 0, {}};
  }
  HeaderList headers;
  for (const std::string& header : request_.headers) {
    // On failure libcurl returns null and leaves the old list alone; `headers` still owns it and
    // frees it on return.
    curl_slist* head = curl.slistAppend(headers.get(), header.c_str());
    if (head == nullptr) {
      return {ERROR_NOT_ENOUGH_MEMORY, 0, {}};
    }
    static_cast<void>(headers.release());  // `head` is the same list, grown
    headers.reset(head);
  }
  CURLM* multi = transfer_->multi.get();
  BodyReceiver body(sink, cancelled_, maxBytes, request_.progress);
  TransferWatchdog watchdog(request_.stallTimeout, request_.deadline, [&curl, multi] { curl.multiWakeup(multi); });
  Callbacks callbacks{curl, easy.get(), body, watchdog};
  Configure(curl, easy.get(), request_, headers.get(), maxBytes, callbacks);
  const CURLcode outcome = Perform(curl, multi, easy.get(), [&] { return cancelled_ || watchdog.Expired(); });

  DownloadResult result;
  curl.easyGetinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.httpCode);
  // The cancel flag is read afresh, so a cancel that arrives just after the last byte still wins
  // and ToFile puts no file in place.
  result.status = StatusOf(cancelled_, watchdog, body, outcome, result.httpCode);
  return result;
}

}  // namespace suite::http
