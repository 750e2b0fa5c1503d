#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Frame.h"
#include "ResourceCache.h"
#include "ResourceJob.h"

namespace webview::fake {

class Browser;

// The load of one frame's page on the UI thread: the page through a resource job, OnLoadStart, its style
// sheets, images and scripts with the page as Referer, then the main frame's page shown, then its iframes
// as child frames each with its own load, and last OnLoadEnd or OnLoadError for this frame.
class PageLoad : public std::enable_shared_from_this<PageLoad> {
 public:
  static void Start(CefRefPtr<Browser> browser, CefRefPtr<Frame> frame, const std::string& url,
                    std::function<void()> ended);

  PageLoad(CefRefPtr<Browser> browser, CefRefPtr<Frame> frame, std::function<void()> ended);

 private:
  struct ChildFrame {
    std::string name;
    std::string url;
  };

  void Fetch(const std::string& url, cef_resource_type_t type, const std::string& referer, ResourceJob::Done done);
  void OnPage(const Fetched& page);
  void FetchLinked(const std::string& markup);
  void OnLinked(const std::u16string& url, const Fetched& fetched);
  void Settle();
  void LoadChildFrames();
  void End();
  bool Current() const;

  CefRefPtr<Browser> browser_;
  CefRefPtr<Frame> frame_;
  std::function<void()> ended_;
  uint64_t load_ = 0;
  Fetched page_;
  std::shared_ptr<ResourceCache> cache_ = std::make_shared<ResourceCache>();
  std::vector<ChildFrame> childFrames_;
  size_t pending_ = 0;
};

}  // namespace webview::fake
