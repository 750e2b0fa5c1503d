/*
 * A set of URLs in which each operation takes the same lock, so threads may share the one
 * registry. Adding a URL twice keeps a single entry.
 */
#include "htmlui/resources/RequestedUrlRegistry.h"

namespace htmlui {

void RequestedUrlRegistry::Add(std::u16string_view url) {
  crt::MutexLock guard(lock_);
  urls_.emplace(url);
}

bool RequestedUrlRegistry::Contains(std::u16string_view url) {
  crt::MutexLock guard(lock_);
  return urls_.find(url) != urls_.end();
}

void RequestedUrlRegistry::Clear() {
  crt::MutexLock guard(lock_);
  urls_.clear();
}

RequestedUrlRegistry& GetRequestedUrlRegistry() {
  static RequestedUrlRegistry registry;
  return registry;
}

}  // namespace htmlui
