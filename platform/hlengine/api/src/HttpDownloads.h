#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "crt/WinTypes.h"

namespace suite::http {
class Download;
}

namespace hlengine {

// The http and https resources a page asks for that its host left to the engine. Each downloads on a
// thread of its own; the result waits here and a message posted to the window brings it back to the
// window's thread, which never waits for the network.
class HttpDownloads {
 public:
  struct Finished {
    std::u16string uri;
    UINT dataType = 0;
    bool succeeded = false;
    long httpCode = 0;  // 0 when no answer came
    std::string body;
  };

  explicit HttpDownloads(HWND window);
  // Cancels what still runs and waits for its threads, which end at once.
  ~HttpDownloads();
  HttpDownloads(const HttpDownloads&) = delete;
  HttpDownloads& operator=(const HttpDownloads&) = delete;

  static bool IsHttpUrl(std::u16string_view uri);
  // Starts a download unless one of the same URL is under way.
  void Start(const std::u16string& uri, UINT dataType);
  // The result the message with this id announced; nothing for an unknown id.
  std::optional<Finished> Take(LPARAM id);
  static UINT FinishedMessage();

 private:
  struct Job {
    std::unique_ptr<suite::http::Download> download;
    std::optional<Finished> finished;
    std::u16string uri;
    UINT dataType = 0;
    std::thread thread;
  };
  void Run(LPARAM id, suite::http::Download& download);

  HWND window_;
  std::mutex mutex_;
  std::map<LPARAM, Job> jobs_;
  LPARAM nextId_ = 1;
};

}  // namespace hlengine
