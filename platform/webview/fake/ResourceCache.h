#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "hlengine/ResourceLoader.h"

namespace webview::fake {

// The linked data of a page, fetched through the library before the page is shown, answered to the HTML
// engine and the renderer by address.
class ResourceCache final : public hlengine::ResourceLoader {
 public:
  void Put(const std::u16string& url, std::string bytes);
  std::optional<std::string> Load(std::u16string_view url, hlengine::ResourceType type) override;

 private:
  std::mutex mutex_;
  std::map<std::u16string, std::string, std::less<>> bytes_;
};

}  // namespace webview::fake
