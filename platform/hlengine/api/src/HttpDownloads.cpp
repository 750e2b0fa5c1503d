/*
 * Runs each download on a thread of its own and hands the result to whoever takes it by id. Start
 * files a job under a fresh id, Run stores the result in that job and then posts the id to the
 * window, and Take removes the job and joins its thread. The mutex guards the job map, which the
 * downloading threads and the callers share.
 */
#include "HttpDownloads.h"

#include <vector>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "suite/http/Download.h"
#include "win32/MessageQueue.h"

namespace hlengine {

HttpDownloads::HttpDownloads(HWND window) : window_(window) {}

HttpDownloads::~HttpDownloads() {
  // The threads are moved out so that they are joined without the lock: Run needs it to store its
  // result, and joining under it would deadlock.
  std::vector<std::thread> running;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, job] : jobs_) {
      job.download->Cancel();
      running.push_back(std::move(job.thread));
    }
  }
  for (std::thread& thread : running) {
    thread.join();
  }
}

bool HttpDownloads::IsHttpUrl(std::u16string_view uri) {
  for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://")}) {
    if (uri.size() > scheme.size() && crt::EqualsIgnoreAsciiCase(uri.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

UINT HttpDownloads::FinishedMessage() {
  static const UINT message = RegisterWindowMessageW(u"hlengine download finished");
  return message;
}

void HttpDownloads::Start(const std::u16string& uri, UINT dataType) {
  std::lock_guard lock(mutex_);
  // A finished job that nobody has taken yet still blocks a second download of its URL.
  for (const auto& [id, job] : jobs_) {
    if (job.uri == uri) {
      return;
    }
  }
  const LPARAM id = nextId_++;
  Job& job = jobs_[id];
  job.uri = uri;
  job.dataType = dataType;
  suite::http::DownloadRequest request;
  request.url = crt::Utf16ToUtf8(uri);
  job.download = std::make_unique<suite::http::Download>(std::move(request));
  job.thread = std::thread(&HttpDownloads::Run, this, id, std::ref(*job.download));
}

void HttpDownloads::Run(LPARAM id, suite::http::Download& download) {
  suite::http::DownloadResult result = download.ToMemory();
  {
    std::lock_guard lock(mutex_);
    Job& job = jobs_[id];
    job.finished =
        Finished{job.uri, job.dataType, result.status == ERROR_SUCCESS, result.httpCode, std::move(result.body)};
  }
  // Posted after the result is stored, so Take finds it when the message arrives.
  PostMessageW(window_, FinishedMessage(), 0, id);
}

std::optional<HttpDownloads::Finished> HttpDownloads::Take(LPARAM id) {
  Job job;
  {
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end() || !found->second.finished) {
      return std::nullopt;
    }
    job = std::move(found->second);
    jobs_.erase(found);
  }
  // The thread posted as its last step; it is done or about to be.
  job.thread.join();
  return std::move(job.finished);
}

}  // namespace hlengine
