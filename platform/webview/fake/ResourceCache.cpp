/*
 * Keeps bytes under their exact address behind a mutex; a repeated Put replaces the earlier bytes,
 * and Load returns a copy.
 */
#include "ResourceCache.h"

namespace webview::fake {

void ResourceCache::Put(const std::u16string& url, std::string bytes) {
  std::lock_guard lock(mutex_);
  bytes_[url] = std::move(bytes);
}

std::optional<std::string> ResourceCache::Load(std::u16string_view url, hlengine::ResourceType) {
  std::lock_guard lock(mutex_);
  auto found = bytes_.find(url);
  if (found == bytes_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace webview::fake
